#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <vector>

#include "modal.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"

namespace {

// Records when each tick arrives, in ms since the fixture started its clock.
class TimerTest : public testing::Test {
protected:
    void SetUp() override {
        timer.onTimer = [this] { ticks.push_back(clock.elapsed()); };
        clock.start();
    }
    // Runs the event loop until `count` ticks arrived or `limitMs` passed since the clock started.
    void waitForTicks(std::size_t count, qint64 limitMs) {
        while (ticks.size() < count && clock.elapsed() < limitMs)
            QTest::qWait(10);
    }

    tk::Timer timer;
    QElapsedTimer clock;
    std::vector<qint64> ticks;
};

TEST_F(TimerTest, EnablingADisabledTimerStartsAFreshPeriod) {
    EXPECT_FALSE(timer.enabled());
    timer.setEnabled(true);
    QTest::qWait(600);
    timer.setEnabled(false);
    QTest::qWait(100);
    ASSERT_TRUE(ticks.empty());
    const qint64 reEnabled = clock.elapsed();
    timer.setEnabled(true);
    EXPECT_TRUE(timer.enabled());
    waitForTicks(1, reEnabled + 3000);
    ASSERT_EQ(ticks.size(), 1u) << "no tick within 3 s of enabling";
    // A resumed period would have ticked 400 ms after re-enabling.
    EXPECT_GE(ticks[0] - reEnabled, 900);
}

TEST_F(TimerTest, EnablingAnEnabledTimerKeepsItsPeriod) {
    timer.setEnabled(true);
    QTest::qWait(600);
    timer.setEnabled(true);
    waitForTicks(1, 3000);
    ASSERT_EQ(ticks.size(), 1u) << "no tick within 3 s";
    EXPECT_GE(ticks[0], 900);
    // A restart at 600 ms would have put the tick at 1600 ms.
    EXPECT_LT(ticks[0], 1400);
}

TEST_F(TimerTest, DisablingStopsTicks) {
    timer.setEnabled(true);
    waitForTicks(1, 3000);
    ASSERT_EQ(ticks.size(), 1u) << "no tick within 3 s";
    timer.setEnabled(false);
    EXPECT_FALSE(timer.enabled());
    QTest::qWait(1500);
    EXPECT_EQ(ticks.size(), 1u);
}

TEST_F(TimerTest, TicksGoOnUnderAModalWindow) {
    tk::Window dialog;
    dialog.resize(120, 80);
    std::size_t ticksWhileModal = 0;
    timer.onTimer = [&] {
        ticks.push_back(clock.elapsed());
        if (dialog.isShownModally())
            ++ticksWhileModal;
    };
    timer.setEnabled(true);
    QTimer::singleShot(2500, &dialog, [&] { dialog.close(); });
    ModalDriver watchdog([](QWidget*) {}, 6000);
    dialog.showModal();
    EXPECT_FALSE(watchdog.timedOut());
    EXPECT_TRUE(watchdog.acted()) << "the window never became modal";
    EXPECT_GE(ticksWhileModal, 2u);
}

} // namespace
