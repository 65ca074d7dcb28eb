#pragma once
// Folders of this user's own, for files that no other user may read, replace or plant: made with
// mode 0700 when missing, and refused when they are links or belong to someone else.

#include <string>

namespace velok::desktop {

// The folder at path, made when missing (its parent must be there); empty when it is not a
// folder of this user's own or cannot be made private.
std::string OwnFolder(const std::string& path);

// $XDG_RUNTIME_DIR/velok, else /tmp/velok-UID: for the marks of running copies, which must go
// with the session.
std::string RuntimeFolder();

// $XDG_RUNTIME_DIR/velok, else the user's cache folder's velok ($XDG_CACHE_HOME, else ~/.cache):
// for files handed to other programs, so that none is found under a name in /tmp that another
// user could have made first.
std::string HandOverFolder();

}  // namespace velok::desktop
