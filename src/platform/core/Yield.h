#pragma once
// "Yield to the event loop" for long loops on the one user-interface thread.
// The Qt side installs a hook that runs pending events at most every ~10 ms,
// so a yield per pixel costs next to nothing; tests install their own.

#include <functional>

namespace vorlet {

void DoEvents();
// Installs the hook (an empty function removes it); returns the previous one.
std::function<void()> setYieldHook(std::function<void()> hook);

}  // namespace vorlet
