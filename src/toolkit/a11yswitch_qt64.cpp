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
        if (properties.value(QStringLiteral("IsEnabled")).toBool() ||
            properties.value(QStringLiteral("ScreenReaderEnabled")).toBool())
            QMetaObject::invokeMethod(parent(), "serviceRegistered", Qt::QueuedConnection);
    }
};

} // namespace

void followAccessibilitySwitch() {
    ReaderFinder finder;
    QCoreApplication::instance()->installEventFilter(&finder);
    QAccessible::isActive(); // builds the bridge
    QCoreApplication::instance()->removeEventFilter(&finder);
    QObject* reader = finder.reader;
    // Without a session bus the reader is made without children, and another Qt may have no
    // such slot: there is nothing to follow then.
    if (!reader || reader->metaObject()->indexOfMethod("serviceRegistered()") < 0)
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
