#include "platform/core/Yield.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorlet;

// A hook runs on every n-th yield, starting with the first after it was
// installed; whatever the hook before it had counted does not carry over.
TEST(Yield, HookRunsOnEveryNthYieldFromTheNextOne) {
    struct Case {
        int callsPerRun;
        int yields;
        int runs;
    } cases[] = {{1, 5, 5}, {4, 1, 1}, {4, 4, 1}, {4, 5, 2}, {4, 9, 3}, {64, 200, 4}, {0, 3, 3}, {-2, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callsPerRun);
        // Left part-way through its count by the hook before.
        int before = 0;
        auto original = setYieldHook([&before] { ++before; }, 3);
        DoEvents();
        DoEvents();
        int runs = 0;
        setYieldHook([&runs] { ++runs; }, c.callsPerRun);
        for (int i = 0; i < c.yields; ++i) DoEvents();
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(before, 1);
        setYieldHook(original);
    }
}

TEST(Yield, ARestoredHookSeesEveryYieldAndNoHookIsHarmless) {
    int counted = 0;
    auto original = setYieldHook([&counted] { ++counted; }, 8);
    auto mine = setYieldHook({});
    for (int i = 0; i < 10; ++i) DoEvents();  // nothing installed
    EXPECT_EQ(counted, 0);
    setYieldHook(mine);
    for (int i = 0; i < 10; ++i) DoEvents();
    EXPECT_EQ(counted, 10);
    setYieldHook(original);
}
