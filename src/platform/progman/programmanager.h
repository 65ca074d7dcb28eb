#pragma once
// Program Manager itself, the server behind every "PROGMAN" conversation: its requests and
// commands over the desktop menu's files.

#include <QIcon>
#include <optional>
#include <string>

namespace velok::progman::detail {

// Makes Program Manager's folders when missing; false when they cannot be had or written.
bool Available();
// "GROUPS": the group names, CP932, each followed by CR LF. nullopt for any other item.
std::optional<std::string> Request(const std::string& item);
// One command, as the client sent it; false when it is refused.
bool Execute(const std::string& command);

void SetIcon(const QIcon& icon);

}  // namespace velok::progman::detail
