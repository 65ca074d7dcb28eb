#pragma once
// Opening a file in the desktop's application for plain text, whatever the file holds: the
// application is the one the desktop names for the type text/plain, never one chosen by the
// file's content or name (a text holding HTML is no page for the browser, nor a script a
// program to run).

#include <QObject>
#include <functional>
#include <string>

namespace velok::desktop {

// Starts that application on the host file in folder. ended runs as SpawnDetached's does with
// the status of the launch. false when the desktop names no such application or it cannot be
// started.
bool OpenAsPlainText(const std::string& file, const std::string& folder, QObject* context,
                     std::function<void(int status)> ended);

}  // namespace velok::desktop
