#pragma once
// The browsing engine bound to the main window's controls, state and settings.

#include <memory>

namespace velok {

struct BrowserContext;
class TForm1;

std::unique_ptr<BrowserContext> MainWindowBrowser(TForm1& form);

}  // namespace velok
