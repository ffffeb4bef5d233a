#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <vector>

#include "modalscript.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"

namespace {

// The one test on the wall clock: the period itself, and when enabling restarts it.
TEST(Timer, KeepsItsPeriodWhenEnabledAgainAndStartsAFreshOneAfterADisable) {
    tk::Timer timer;
    QElapsedTimer clock;
    std::vector<qint64> ticks;
    QObject::connect(&timer, &tk::Timer::timeout, [&] {
        ticks.push_back(clock.elapsed());
        timer.setEnabled(false);
    });
    const auto waitForTick = [&](std::size_t count, qint64 limitMs) {
        while (ticks.size() < count && clock.elapsed() < limitMs)
            QTest::qWait(10);
    };
    EXPECT_FALSE(timer.enabled());
    clock.start();
    timer.setEnabled(true);
    QTest::qWait(600);
    timer.setEnabled(true);
    EXPECT_TRUE(timer.enabled());
    waitForTick(1, 3000);
    ASSERT_EQ(ticks.size(), 1u) << "no tick within 3 s";
    EXPECT_GE(ticks[0], 900);
    EXPECT_LT(ticks[0], 1400) << "enabling the enabled timer at 600 ms restarted its period";

    // Stopped by its tick, then enabled 400 ms later: a timer that went on, or resumed its
    // period, would tick again one period after the first tick.
    EXPECT_FALSE(timer.enabled());
    QTest::qWait(400);
    const qint64 reEnabled = clock.elapsed();
    timer.setEnabled(true);
    waitForTick(2, reEnabled + 3000);
    ASSERT_EQ(ticks.size(), 2u) << "no tick within 3 s of enabling again";
    EXPECT_GE(ticks[1] - reEnabled, 900);
}

TEST(Timer, TicksGoOnUnderAModalWindow) {
    tk::Window owner;
    tk::Dialog dialog(owner);
    dialog.resize(120, 80);
    tk::Timer timer(nullptr, 20);
    int ticksWhileModal = 0;
    QObject::connect(&timer, &tk::Timer::timeout, [&] {
        if (dialog.isModal() && ++ticksWhileModal == 3)
            dialog.close();
    });
    timer.setEnabled(true);
    ModalScript watchdog({[](QWidget*) {}}); // leaves the window to the ticks
    dialog.exec();
    EXPECT_FALSE(watchdog.timedOut()) << "the ticks stopped under the modal window";
    EXPECT_EQ(ticksWhileModal, 3);
}

} // namespace
