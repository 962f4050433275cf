#pragma once
// "Yield to the event loop" for long loops on the one user-interface thread.
// Loops yield per row and even per pixel, so a yield must cost next to
// nothing: DoEvents only counts down, and every `callsPerRun` calls runs the
// hook. The Qt side installs a hook that runs pending events at most every
// ~10 ms and asks to be run every few hundred yields; tests install their own,
// which see every yield.

#include <cstdint>
#include <functional>

namespace vorlet {

namespace yield_detail {
inline std::int32_t countdown = 1;
void runHook();
}  // namespace yield_detail

inline void DoEvents() {
    if (--yield_detail::countdown <= 0) yield_detail::runHook();
}

// Installs the hook (an empty function removes it), run on every
// `callsPerRun`-th yield (at least 1); returns the previous hook. A hook
// restored from that result is run on every yield.
std::function<void()> setYieldHook(std::function<void()> hook, std::int32_t callsPerRun = 1);

}  // namespace vorlet
