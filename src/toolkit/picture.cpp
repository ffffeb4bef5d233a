#include "toolkit/picture.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

#include "toolkit/edge.h"
#include "toolkit/fonts.h"
#include "toolkit/pictures.h"
#include "toolkit/window.h"

namespace tk {

namespace {

QString twiceAsLarge(const QString& name) {
    QString twice = name;
    twice.insert(name.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
    return twice;
}

} // namespace

qreal storedScale(const QString& name, qreal devicePixelRatio) {
    return devicePixelRatio > 1.0 && hasStoredPicture(twiceAsLarge(name)) ? 2.0 : 1.0;
}

QPixmap loadPicture(const QString& name, qreal devicePixelRatio) {
    // The pixmap takes a copy in the screen's format.
    if (const QString twice = twiceAsLarge(name); storedScale(name, devicePixelRatio) > 1.0) {
        QPixmap big = QPixmap::fromImage(storedPicture(twice));
        big.setDevicePixelRatio(2.0);
        return big;
    }
    return QPixmap::fromImage(storedPicture(name));
}

bool scaleMayHaveChanged(const QEvent* event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (event->type() == QEvent::DevicePixelRatioChange)
        return true;
#endif
    // What Qt 6.4 and 6.5 send a control whose window moves to another screen; and a window
    // shows first on the screen it opens on, which made before it was the widest screen's.
    return event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show;
}

bool followsScale(const QString& source, const QPixmap& shown, qreal devicePixelRatio) {
    return !source.isEmpty() && shown.devicePixelRatio() != storedScale(source, devicePixelRatio);
}

QIcon loadIcon(const QString& name) {
    QIcon icon(QPixmap::fromImage(storedPicture(name)));
    if (const QString twice = twiceAsLarge(name); hasStoredPicture(twice))
        icon.addPixmap(QPixmap::fromImage(storedPicture(twice)));
    return icon;
}

// What the program draws on pictures is its own: the tile numbers.
QFont Canvas::defaultFont() {
    return withoutStandIns(pixelFont(QStringLiteral("MS Sans Serif"), pointsToPixels(8)));
}

void Canvas::setFontSize(int points) {
    font_.setPixelSize(pointsToPixels(points));
}

void Canvas::setBold(bool bold) {
    font_.setBold(bold);
}

int Canvas::textWidth(const QString& text) const {
    return QFontMetrics(font_).horizontalAdvance(text);
}

int Canvas::textHeight(const QString& text) const {
    (void)text; // the line height, whatever the letters
    return QFontMetrics(font_).height();
}

void Canvas::textOut(int x, int y, const QString& text) {
    QPixmap& pm = owner_.picture_;
    if (pm.isNull())
        return;
    QPainter p(&pm);
    p.setFont(font_);
    QFontMetrics fm(font_);
    if (!brushClear_)
        p.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), Qt::white);
    p.setPen(QPalette().color(QPalette::WindowText));
    p.drawText(x, y + fm.ascent(), text);
    p.end();
    owner_.update();
}

Picture::Picture(QWidget* parent) : Clickable(parent) {}

void Picture::setAutoSize(bool on) {
    autoSize_ = on;
    if (on && !picture_.isNull())
        resize(picture_.deviceIndependentSize().toSize());
}

void Picture::setStretch(bool on) {
    stretch_ = on;
    update();
}

void Picture::setSource(const QString& name) {
    source_ = name;
    showPixmap(loadPicture(name, devicePixelRatioF()));
}

void Picture::setPicture(const QPixmap& picture) {
    source_.clear();
    showPixmap(picture);
}

void Picture::setCopy(const PictureCopy& copy) {
    if (copy.source.isEmpty())
        setPicture(copy.pixels);
    else
        setSource(copy.source);
}

void Picture::showPixmap(const QPixmap& picture) {
    picture_ = picture.copy(); // a copy of its own, not a shared reference
    picture_.setDevicePixelRatio(picture.devicePixelRatio());
    if (autoSize_ && !picture_.isNull())
        resize(picture_.deviceIndependentSize().toSize());
    update();
}

void Picture::followScale() {
    if (followsScale(source_, picture_, devicePixelRatioF()))
        setSource(source_);
}

bool Picture::event(QEvent* event) {
    if (scaleMayHaveChanged(event))
        followScale();
    return Clickable::event(event);
}

void Picture::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter p(this);
    if (stretch_) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), picture_);
    } else {
        p.drawPixmap(0, 0, picture_);
    }
    if (showsFocus(*this) && !hasFocusRingOutside(*this))
        drawFocusRing(p, rect().adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset));
}

void Picture::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(event->button());
    if (event->button() == Qt::LeftButton)
        Clickable::mousePressEvent(event);
    event->accept();
}

// The second press of a double click presses but never clicks: the control is not held down, so
// its release gives no click.
void Picture::mouseDoubleClickEvent(QMouseEvent* event) {
    emit mouseDown(event->button());
    event->accept();
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Clickable::mouseReleaseEvent(event);
    emit mouseUp(event->button());
    event->accept();
}

} // namespace tk
