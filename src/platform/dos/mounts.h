#pragma once
// What the host has mounted: network file systems and removable media of the user.

#include <string>
#include <vector>

namespace velok::dos::detail {

// True when the folder lies on a network file system (nfs, cifs/smb, sshfs and other network
// fuse mounts), by the longest mount point of /proc/self/mounts that holds it.
bool OnNetworkFileSystem(const std::string& hostFolder);

// Mount points below /media/$USER and /run/media/$USER, sorted.
std::vector<std::string> MountedMedia();

}  // namespace velok::dos::detail
