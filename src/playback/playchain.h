#pragma once
// The decisions of the play chain, as plain functions over small values: which list a run plays,
// where the play position goes next, whether a run goes round its list again, and what an entry
// is by its extension.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/extensions.h"
#include "core/mainstate.h"

namespace velok::playchain {

// The play check's entry for an extension it does not take: no extension is "@".
inline constexpr std::string_view kMatchesNothing = "@";

// The lists a run can play. Memory and trash entries are full paths; file-list entries lie in the
// listed folder, an archive's in the work folder.
enum class PlayList { Files, Memory, Trash, Archive };

// The list whose position a play list plays from, and the play list a clicked list stands for
// (a name view for its list; the folder history, which plays nothing, for the file list).
ListId ListOf(PlayList list);
PlayList PlayListOf(ListId clicked);

// The list Timer2 takes: the archive while one is open, else the memory list in memory mode and
// the file list otherwise; the single order plays from the list last clicked (the archive's entry
// list while the archive is open: a double click on one of its entries plays that entry).
PlayList ChoosePlayList(bool archiveMode, bool memoryMode, Step step, PlayList clicked);

// One step of the sequential or reverse order from the play position of a list of count
// entries: a skip counts as one step, "BS" as one step against the order. Past either end the
// position wraps to the other end and passedEnd is set.
struct NextPosition {
  int position;
  bool passedEnd;
};
NextPosition StepFrom(int position, int count, Step step, Skip skip);

// At the end of the list, or of a single entry: a run goes round again only with endless play,
// and not a second time round while no file has started.
enum class RoundEnd { Stop, NothingToPlay, GoRound };
RoundEnd GoRound(bool endless, Wrap& guard);

// A file has started in this run.
Wrap FileStarted(Wrap guard);

// ".EXT" of the file name of a path, in upper case; empty when the name has no dot.
std::string Extension(std::string_view path);

// The play check's extensions of WAV, MID, RMI and LZH: "." + the name, or kMatchesNothing for a
// box left unchecked while the check follows the boxes.
// boxes: whether the boxes of extensions::kPlayChecked are checked.
void RewritePlayExtensions(std::vector<std::string>& playExtensions,
                           const std::vector<std::string>& names, bool followBoxes,
                           const std::array<bool, extensions::kPlayChecked.size()>& boxes);

// What the play check makes of a path: the kind of the box its extension matches, or for an
// extension without a box (extensions::kBoxless) the kind of the box it follows, unless that box's
// entry matches nothing.
using extensions::EntryKind;
EntryKind CheckExtension(std::string_view path, const std::vector<std::string>& playExtensions);

}  // namespace velok::playchain
