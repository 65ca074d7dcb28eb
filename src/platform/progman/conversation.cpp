// The client side of a conversation: it reaches Program Manager for the link "PROGMAN" /
// "PROGMAN" (DDE names ignore letter case) and no other server.
#include <strings.h>

#include "platform/progman/progman.h"
#include "platform/progman/programmanager.h"

namespace velok::progman {
namespace {

bool IsProgman(const std::string& name) {
  return ::strcasecmp(name.c_str(), "PROGMAN") == 0;
}

}  // namespace

bool TDdeClientConv::SetLink(const std::string& service, const std::string& topic) {
  CloseLink();
  service_ = service;
  topic_ = topic;
  return ConnectMode == TDataMode::ddeManual || OpenLink();
}

bool TDdeClientConv::OpenLink() {
  if (open_) return true;
  if (!IsProgman(service_) || !IsProgman(topic_) || !detail::Available()) return false;
  open_ = true;
  if (OnOpen) OnOpen();
  return true;
}

void TDdeClientConv::CloseLink() {
  open_ = false;
}

std::optional<std::string> TDdeClientConv::RequestData(const std::string& item) {
  if (!open_) return std::nullopt;
  return detail::Request(item);
}

bool TDdeClientConv::ExecuteMacro(const std::string& command, bool) {
  return open_ && detail::Execute(command);
}

void SetProgramIcon(const QIcon& icon) {
  detail::SetIcon(icon);
}

}  // namespace velok::progman
