#include "platform/core/Yield.h"

namespace vorlet {

namespace {
std::function<void()>& hookRef() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void DoEvents() {
    auto& hook = hookRef();
    if (hook) hook();
}

std::function<void()> setYieldHook(std::function<void()> hook) {
    auto previous = std::move(hookRef());
    hookRef() = std::move(hook);
    return previous;
}

}  // namespace vorlet
