/*
 * Tests CTimerSet, which keeps repeating timers keyed by an integer id. It reports each elapse
 * with the id, both to a handler (from the constructor or SetHandler) and through the elapsed
 * signal. Fire stands in for an elapse so handler behaviour can be checked without waiting; the
 * real-timer tests spin the event loop with qWaitFor instead.
 */
#include "CTimerSet.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

TEST(TimerSet, SetKillAndQuery) {
    CTimerSet timers;
    EXPECT_FALSE(timers.IsActive(109));
    // Interval reports -1 for an id that is not running.
    EXPECT_EQ(timers.Interval(109), -1);
    timers.Set(109, 8000);
    EXPECT_TRUE(timers.IsActive(109));
    EXPECT_EQ(timers.Interval(109), 8000);
    timers.Set(109, 300);  // setting a running timer restarts it with the new time
    EXPECT_EQ(timers.Interval(109), 300);
    timers.Set(110, 5000);
    timers.Kill(109);
    EXPECT_FALSE(timers.IsActive(109));
    EXPECT_EQ(timers.Interval(109), -1);
    EXPECT_TRUE(timers.IsActive(110));
    timers.Kill(12345);  // never set: harmless
    timers.KillAll();
    EXPECT_FALSE(timers.IsActive(110));
}

TEST(TimerSet, ZeroAndNegativeIntervalsAreClampedSoTheyCannotSpin) {
    CTimerSet timers;
    timers.Set(1, 0);
    // Both 0 and -5 come back as 10, so a zero-length timer cannot fire on every pass of the event
    // loop.
    EXPECT_EQ(timers.Interval(1), 10);
    timers.Set(2, -5);
    EXPECT_EQ(timers.Interval(2), 10);
}

TEST(TimerSet, FireRunsTheHandlerOnlyForARunningTimer) {
    std::vector<int> fired;
    CTimerSet timers([&](int id) { fired.push_back(id); });
    // Fire returns false and calls nothing for an id never set or already killed. For a running
    // timer it leaves the timer running.
    EXPECT_FALSE(timers.Fire(115));
    timers.Set(115, 60000);
    EXPECT_TRUE(timers.Fire(115));
    EXPECT_TRUE(timers.Fire(115));  // repeats like an elapsed timer
    EXPECT_TRUE(timers.IsActive(115));
    timers.Kill(115);
    EXPECT_FALSE(timers.Fire(115));
    EXPECT_EQ(fired, (std::vector<int>{115, 115}));
}

TEST(TimerSet, TheSignalCarriesTheId) {
    CTimerSet timers;
    std::vector<int> fired;
    QObject::connect(&timers, &CTimerSet::elapsed, [&](int id) { fired.push_back(id); });
    timers.Set(7, 60000);
    timers.Fire(7);
    EXPECT_EQ(fired, (std::vector<int>{7}));
}

TEST(TimerSet, RealTimersElapseRepeatedlyWithTheirIds) {
    std::vector<int> fired;
    CTimerSet timers([&](int id) { fired.push_back(id); });
    timers.Set(3, 15);
    // A 15 ms timer must elapse at least three times within 5 s, which shows it repeats rather
    // than firing once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.size() >= 3; }, 5000));
    for (int id : fired) EXPECT_EQ(id, 3);
}

TEST(TimerSet, AHandlerMayKillOrResetItsOwnTimerAndOthers) {
    CTimerSet timers;
    std::vector<int> fired;
    timers.SetHandler([&](int id) {
        fired.push_back(id);
        if (id == 1) {
            timers.Kill(1);
            // The Set of timer 2 from inside timer 1's handler produces the second entry, and
            // timer 2 then kills itself, so exactly {1, 2} is recorded.
            timers.Set(2, 15);
        } else if (id == 2) {
            timers.Kill(2);
        }
    });
    timers.Set(1, 15);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.size() >= 2; }, 5000));
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
    EXPECT_FALSE(timers.IsActive(1));
    EXPECT_FALSE(timers.IsActive(2));
}

TEST(TimerSet, AHandlerMayReplaceTheHandlerOrDeleteTheSet) {
    auto* timers = new CTimerSet;
    int calls = 0;
    timers->SetHandler([&](int) {
        ++calls;
        timers->SetHandler(nullptr);
    });
    timers->Set(1, 60000);
    timers->Fire(1);
    // A handler replaced from inside itself is dropped at once: this Fire runs no handler, so
    // calls stays 1.
    timers->Fire(1);
    EXPECT_EQ(calls, 1);

    timers->SetHandler([&](int) { delete timers; timers = nullptr; });
    // The set is deleted while its own Fire is running; reaching the check without a crash is the
    // test.
    timers->Fire(1);
    EXPECT_EQ(timers, nullptr);
}
