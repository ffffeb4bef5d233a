// The desktop's accessibility switch turned on while the program runs, as a screen reader
// starting turns it on (org.a11y.Status IsEnabled on the real accessibility bus launcher), in a
// QApplication on X11. Usage: a11yswitch_drive follow|plain
//   follow  with tk::followAccessibilitySwitch: Qt's accessibility must come on
//   plain   without it: it must stay off (what Qt does by itself; the control of the first)
// Exit status 0 when it went as expected; the switch must be off when it starts.

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTimer>
#include <cstdio>

#include "toolkit/a11yswitch.h"

namespace {

const QString kBus = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kStatus = QStringLiteral("org.a11y.Status");

class Observer : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active)
            QCoreApplication::exit(0);
    }
};

// Sees the switch's change as everyone else on the bus does.
class Seen : public QObject {
    Q_OBJECT
public:
    bool changed = false;
public slots:
    void propertiesChanged(const QString& interface, const QVariantMap&, const QStringList&) {
        if (interface == kStatus)
            changed = true;
    }
};

QDBusMessage status(const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(kBus, kPath, kProperties, method);
    call.setArguments(args);
    return QDBusConnection::sessionBus().call(call);
}

int fail(const char* why) {
    std::fprintf(stderr, "FAIL: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return fail("usage: a11yswitch_drive follow|plain");
    const bool follow = qstrcmp(argv[1], "follow") == 0;
    QApplication app(argc, argv);
    if (follow)
        tk::followAccessibilitySwitch();
    if (QAccessible::isActive())
        return fail("accessibility is on before the switch is");

    Seen seen;
    QDBusConnection::sessionBus().connect(
        QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), &seen,
        SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    Observer observer;
    QAccessible::installActivationObserver(&observer);
    const QDBusMessage set =
        status(QStringLiteral("Set"),
               {kStatus, QStringLiteral("IsEnabled"), QVariant::fromValue(QDBusVariant(true))});
    if (set.type() == QDBusMessage::ErrorMessage)
        return fail(qPrintable(set.errorMessage()));

    // Without the follower nothing would end the loop: once the change has been seen here and one
    // more round trip to the launcher has been answered, Qt has had every message it would act on.
    QTimer settled;
    QObject::connect(&settled, &QTimer::timeout, [&] {
        if (!follow && seen.changed) {
            status(QStringLiteral("Get"), {kStatus, QStringLiteral("IsEnabled")});
            QCoreApplication::processEvents();
            QCoreApplication::exit(QAccessible::isActive() ? 2 : 0);
        }
    });
    settled.start(50);
    QTimer::singleShot(10000, [] { QCoreApplication::exit(3); });
    const int result = app.exec();
    QAccessible::removeActivationObserver(&observer);
    switch (result) {
    case 0:
        std::printf("%s: accessibility %s\n", argv[1], QAccessible::isActive() ? "on" : "off");
        return 0;
    case 2:
        return fail("accessibility came on without the follower: the test shows nothing");
    default:
        return fail(follow ? "accessibility did not come on within 10 s of the switch"
                           : "the switch's change was not seen on the bus within 10 s");
    }
}

#include "a11yswitch_drive.moc"
