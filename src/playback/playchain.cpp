/*
 * Pure decisions for a run's play order, holding no state of their own: the caller passes in
 * positions, modes and the wrap guard, and keeps what comes back. A list is chosen first, a step
 * then moves the position within it, and a step past an end leads to the question of another
 * round. The extension check reads a table that must have been filled beforehand.
 */
#include "playback/playchain.h"

#include "platform/dos/pathtext.h"

namespace velok::playchain {

ListId ListOf(PlayList list) {
  switch (list) {
    case PlayList::Memory:
      return ListId::Memory;
    case PlayList::Trash:
      return ListId::Trash;
    case PlayList::Archive:
      return ListId::Archive;
    case PlayList::Files:
      break;
  }
  return ListId::Files;
}

PlayList PlayListOf(ListId clicked) {
  switch (clicked) {
    case ListId::Memory:
    case ListId::MemoryNames:
      return PlayList::Memory;
    case ListId::Trash:
    case ListId::TrashNames:
      return PlayList::Trash;
    case ListId::Archive:
      return PlayList::Archive;
    case ListId::Files:
    case ListId::FolderHistory:
      break;
  }
  return PlayList::Files;
}

PlayList ChoosePlayList(bool archiveMode, bool memoryMode, Step step, PlayList clicked) {
  if (step == Step::Single) {
    // A click on the archive's list outlives the archive: once that is closed, the single order
    // falls back to the file list.
    if (clicked == PlayList::Archive) return archiveMode ? PlayList::Archive : PlayList::Files;
    return clicked == PlayList::Memory || clicked == PlayList::Trash ? clicked : PlayList::Files;
  }
  if (archiveMode) return PlayList::Archive;
  return memoryMode ? PlayList::Memory : PlayList::Files;
}

// With 5 entries, position 4 and a step of +1, b is 5 and the result is {0, true}. An empty list
// always reports passedEnd, and a step below 0 then gives position -1.
NextPosition StepFrom(int position, int count, Step step, Skip skip) {
  const int steps = skip == Skip::Forward ? 1 : static_cast<int>(skip);
  const int b = position + static_cast<int>(step) * steps;
  if (b < 0) return {count - 1, true};
  if (b > count - 1) return {0, true};
  return {b, false};
}

RoundEnd GoRound(bool endless, Wrap& guard) {
  if (!endless) return RoundEnd::Stop;
  if (guard == Wrap::WrappedEmpty) return RoundEnd::NothingToPlay;
  // The first wrap of a run marks the guard; if it is still unchanged at the next end, no file
  // started in between and the run would circle forever.
  if (guard == Wrap::Clear) guard = Wrap::WrappedEmpty;
  return RoundEnd::GoRound;
}

Wrap FileStarted(Wrap guard) {
  // The bits are merged rather than replaced, so an earlier wrap stays recorded.
  return static_cast<Wrap>(static_cast<std::uint8_t>(guard) |
                           static_cast<std::uint8_t>(Wrap::FileStarted));
}

std::string Extension(std::string_view path) {
  const std::string name = dos::FileNamePart(path);
  // Searching the name part alone keeps a dot in a folder name out; "a.b.mid" gives ".MID".
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : dos::UpperCaseName(name.substr(dot));
}

void RewritePlayExtensions(std::vector<std::string>& playExtensions,
                           const std::vector<std::string>& names, bool followBoxes,
                           const std::array<bool, 4>& boxes) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const std::size_t t = extensions::kPlayChecked[i];
    // An extension is empty or begins with a dot, so it can never equal kMatchesNothing.
    playExtensions[t] = followBoxes && !boxes[i] ? std::string(kMatchesNothing) : "." + names[t];
  }
}

EntryKind CheckExtension(std::string_view path, const std::vector<std::string>& playExtensions) {
  const std::string ext = Extension(path);
  for (const std::size_t t : extensions::kPlayChecked)
    if (ext == playExtensions[t]) return extensions::kTable[t].kind;
  for (const extensions::Boxless& b : extensions::kBoxless)
    if (ext == "." + std::string(b.name) && playExtensions[b.box] != kMatchesNothing)
      return extensions::kTable[b.box].kind;
  return EntryKind::Other;
}

}  // namespace velok::playchain
