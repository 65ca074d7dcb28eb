#pragma once
// The browser's tests run on the shared main-window fixture: Lower=0 and a work folder.

#include "mainwindow.h"

namespace velok::test {

using BrowserTest = MainWindowTest;

}  // namespace velok::test
