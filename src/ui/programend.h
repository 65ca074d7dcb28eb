#pragma once
// The program's end from outside it: SIGTERM, SIGHUP or the end of the desktop session. Whatever
// runs then stops at once: every modal dialog ends, a drag is cancelled, and no dialog opens any
// more, since no one is left to answer it. The close sequence then runs on the bottom of the
// stack, once every event loop has been left.

#include <QDialog>

#include "ui/modalresult.h"

namespace velok::programend {

// The end has begun; it stays begun until the process ends.
bool Begun();

// Begins the end: ends every open modal dialog with mrCancel (closed), innermost first, closes the
// pop-up menus and cancels a drag. The caller then leaves the application's event loop.
void Begin();

// Begins the end, once, and leaves the application's loop: its caller then closes the window
// with nothing of the program on the stack. Asked again, it is the same end.
void End();

// Runs the form modally, unless the end has begun: then it returns mrCancel at once, unshown.
int RunModal(QDialog& form);

// Forgets that the end has begun (tests, which go on running after it).
void Reset();

}  // namespace velok::programend
