/*
 * Keeps the one yield hook in a function-local static. runHook reloads the countdown that DoEvents
 * decrements, so the hook runs once every callsPerRun yields.
 */
#include "platform/core/Yield.h"

#include <algorithm>

namespace vorlet {

namespace {
struct Hook {
    std::function<void()> run;
    std::int32_t callsPerRun = 1;
};
Hook& hookRef() {
    static Hook hook;
    return hook;
}
}  // namespace

namespace yield_detail {
void runHook() {
    Hook& hook = hookRef();
    // The countdown is reloaded before the hook runs, so a hook that installs another leaves the
    // countdown at 1.
    countdown = hook.callsPerRun;
    if (hook.run) hook.run();
}
}  // namespace yield_detail

std::function<void()> setYieldHook(std::function<void()> hook, std::int32_t callsPerRun) {
    Hook& h = hookRef();
    auto previous = std::move(h.run);
    h.run = std::move(hook);
    h.callsPerRun = std::max<std::int32_t>(callsPerRun, 1);
    // The new hook sees the very next yield.
    yield_detail::countdown = 1;
    return previous;
}

}  // namespace vorlet
