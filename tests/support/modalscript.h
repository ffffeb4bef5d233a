#pragma once
// Answers the modal windows a test opens, in the order they show, from inside their own event
// loops. Anything still modal after the watchdog's time is closed, and the run aborts if that
// does not end the loop: a test never hangs.

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;

    // Each step runs once, on the next modal window that shows, and should close it; a modal
    // window beyond the steps is closed at once. A newer script ends the one before it. The
    // watchdog only ends a hang: on a loaded machine a step may take seconds.
    explicit ModalScript(std::vector<Step> steps = {}, int watchdogMs = 60000);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Class names of the modal windows met, in order ("TForm3", "TF_Best", "QMessageBox", ...).
    const std::vector<QString>& seen() const { return seen_; }
    bool timedOut() const { return timedOut_; }

    // A dialog is rejected, any other window closed.
    static void close(QWidget* modal);

private:
    void poll();
    void stop();

    static ModalScript* latest_;

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::vector<QString> seen_;
    QPointer<QWidget> last_;
    bool busy_ = false;
    bool timedOut_ = false;
    QTimer poll_;
    QTimer watchdog_;
    QTimer stuck_;
};

// Keys typed at a modal window go to its focused control, or to the window when none has focus.
QWidget* keyTarget(QWidget* modal);
// Types text character by character, also letters that QTest::keyClicks cannot (it sends Latin-1
// only).
void typeText(QWidget* target, const QString& text);
// Handles every event already queued, deferred deletions too. Moves on the offscreen platform are
// synchronous: whatever a key or a click is going to cause is queued by now, so this is how a test
// sees that nothing happened, without waiting on the clock.
void processPending();
