/*
 * Answers modal windows while their own event loops block the test: a timer looks for the active
 * modal widget and hands each new showing to the next step, or closes it once the steps run out.
 * When the watchdog fires, the remaining steps are dropped and closing begins. Starting a script
 * stops the one before, so two never poll at once.
 */
#include "modalscript.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

ModalScript* ModalScript::latest_ = nullptr;

ModalScript::ModalScript(std::vector<Step> steps, int watchdogMs) : steps_(std::move(steps)) {
    if (latest_)
        latest_->stop();
    latest_ = this;
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] { poll(); });
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(watchdogMs);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
        timedOut_ = true;
        // From now on every modal window is closed as soon as it is seen, also one that a step
        // left open while it waits.
        busy_ = false;
        next_ = steps_.size();
        // Bounded, since a window may refuse to close or another may open in its place.
        for (int i = 0; i < 10; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                break;
            close(modal);
        }
        stuck_.start();
    });
    // Still modal long after everything modal was closed: the loop will never end.
    stuck_.setSingleShot(true);
    stuck_.setInterval(10000);
    QObject::connect(&stuck_, &QTimer::timeout, [] {
        if (QApplication::activeModalWidget())
            qFatal("a modal loop went on after its window was closed");
    });
    poll_.start();
    watchdog_.start();
}

ModalScript::~ModalScript() {
    // A newer script may already have replaced this one.
    if (latest_ == this)
        latest_ = nullptr;
}

void ModalScript::stop() {
    poll_.stop();
    watchdog_.stop();
    stuck_.stop();
}

void ModalScript::poll() {
    if (busy_)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    // A window left open by its step stays in last_, or it would use up another step at every
    // tick.
    if (!modal || modal == last_) {
        if (!modal)
            last_ = nullptr;
        return;
    }
    last_ = modal;
    seen_.push_back(QString::fromLatin1(modal->metaObject()->className()));
    QPointer<QWidget> guard(modal);
    busy_ = true;
    if (next_ < steps_.size())
        steps_[next_++](modal);
    else
        close(modal);
    busy_ = false;
    // The same window shown again is a new showing.
    if (!guard || !guard->isVisible())
        last_ = nullptr;
}

void ModalScript::close(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

QWidget* keyTarget(QWidget* modal) {
    // Answers even when the window is not active.
    QWidget* focus = modal->focusWidget();
    return focus ? focus : modal;
}

void typeText(QWidget* target, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void processPending() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents leaves deleteLater objects alone; the last pass handles what their destructors
    // post.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
