#pragma once
// What the host has mounted: network file systems and removable media of the user.

#include <string>
#include <vector>

namespace velok::dos::detail {

// The text of /proc/self/mounts; empty when it cannot be read.
std::string MountTable();
// The user's login name ($USER, else the password entry).
std::string UserName();

// True when the folder lies on a network file system (nfs, cifs/smb, sshfs and other network
// fuse mounts), by the longest mount point of the table that holds it.
bool OnNetworkFileSystem(const std::string& hostFolder, const std::string& mountTable);

// Mount points directly below /media/USER and /run/media/USER, sorted.
std::vector<std::string> MountedMedia(const std::string& user, const std::string& mountTable);

}  // namespace velok::dos::detail
