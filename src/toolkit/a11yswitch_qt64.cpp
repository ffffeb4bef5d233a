#include "toolkit/a11yswitch.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

// Qt 6.4 reads the switch only when it starts; later Qt follows it itself (a11yswitch_qt65.cpp).

namespace tk {

namespace {

const char* const kStatus = "org.a11y.Status";

// Qt's own reader of the switch is an object of its screen-reader bridge that nothing outside
// reaches; it makes a child while the bridge is built, which an application-wide filter sees.
class ReaderFinder : public QObject {
public:
    QPointer<QObject> reader;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reader && event->type() == QEvent::ChildAdded &&
            qstrcmp(watched->metaObject()->className(), "DBusConnection") == 0)
            reader = watched;
        return false;
    }
};

// Asks Qt's reader to read the switch again, as it does when the accessibility bus appears; it
// then joins the bus by itself.
class SwitchWatcher : public QObject {
    Q_OBJECT
public:
    explicit SwitchWatcher(QObject* reader) : QObject(reader) {}

public slots:
    void changed(const QString& interface, const QVariantMap& properties, const QStringList&) {
        if (interface != QLatin1String(kStatus) || QAccessible::isActive())
            return;
        if (!properties.value(QStringLiteral("IsEnabled")).toBool() &&
            !properties.value(QStringLiteral("ScreenReaderEnabled")).toBool())
            return;
        QObject* reader = parent();
        QMetaObject::invokeMethod(reader, "serviceRegistered", Qt::QueuedConnection);
        // A reader that found the bus's address on the X screen at start (the bus runs once any
        // program has asked for it) takes itself for on but never told the bridge: told again
        // that it is connected, it does.
        QMetaObject::invokeMethod(
            this,
            [reader] {
                if (QAccessible::isActive())
                    return;
                QString address;
                QMetaObject::invokeMethod(reader, "getAddressFromXCB", Qt::DirectConnection,
                                          Q_RETURN_ARG(QString, address));
                if (!address.isEmpty())
                    QMetaObject::invokeMethod(reader, "connectA11yBus", Qt::DirectConnection,
                                              Q_ARG(QString, address));
            },
            Qt::QueuedConnection);
    }
};

} // namespace

void followAccessibilitySwitch() {
    ReaderFinder finder;
    QCoreApplication::instance()->installEventFilter(&finder);
    QAccessible::isActive(); // builds the bridge
    QCoreApplication::instance()->removeEventFilter(&finder);
    QObject* reader = finder.reader;
    // Without a session bus the reader is made without children, and another Qt may have none
    // of these slots: there is nothing to follow then.
    if (!reader || reader->metaObject()->indexOfMethod("serviceRegistered()") < 0 ||
        reader->metaObject()->indexOfMethod("getAddressFromXCB()") < 0 ||
        reader->metaObject()->indexOfMethod("connectA11yBus(QString)") < 0)
        return;
    // Any sender: a match on the bus's well-known name would cost a round trip for its owner.
    QDBusConnection::sessionBus().connect(
        QString(), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
        QStringList{QLatin1String(kStatus)}, QString(), new SwitchWatcher(reader),
        SLOT(changed(QString, QVariantMap, QStringList)));
}

} // namespace tk

#include "a11yswitch_qt64.moc"
