#pragma once
// Starting a program that outlives this one, and hearing how it ended.

#include <QObject>
#include <functional>
#include <string>
#include <vector>

namespace velok::desktop {

// Starts the executable at path with the argument vector (no shell) in folder (empty: this
// process's own), in a session of its own, so that it is neither waited for nor ended with this
// program. When ended is set it runs on the GUI thread with the program's exit status (128 when a
// signal ended it, 127 when it could not be executed), unless context has gone by then. false
// when no process could be made.
bool SpawnDetached(const std::string& path, const std::vector<std::string>& arguments,
                   const std::string& folder, QObject* context,
                   std::function<void(int status)> ended);

}  // namespace velok::desktop
