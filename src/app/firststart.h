#pragma once
// What a first start brings: one that finds no settings file is a fresh install.

namespace velok {

// On a fresh install the demo pieces go into the Windows directory, so that the first press of
// "再生" plays something; later starts leave that folder as the user keeps it.
void WelcomeOnFirstStart();

}  // namespace velok
