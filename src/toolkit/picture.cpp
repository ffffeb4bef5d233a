#include "toolkit/picture.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

#include "toolkit/edge.h"
#include "toolkit/fonts.h"
#include "toolkit/pictures.h"
#include "toolkit/window.h"

#include <cmath>

namespace tk {

namespace {

// Qt's raster engine shares a fill of 96 spans or more among a pool of threads, which costs a
// small machine more than it saves; a span is a row, or each piece of a row that the clip leaves.
constexpr int kBandSpans = 64;

// Draws `draw` in bands of logical rows of `area`, with the same pixels as in one: a clip does not
// change how a picture is sampled, and bands of whole logical rows tile the device rows at any
// scale.
template <class Draw> void drawInBands(QPainter& p, const QRect& area, int spansPerRow, Draw draw) {
    const qreal ratio = p.device()->devicePixelRatioF();
    const int rows = qMax(1, int(kBandSpans / qMax(1, spansPerRow) / ratio));
    if (area.height() <= rows) {
        draw();
        return;
    }
    for (int y = area.top(); y <= area.bottom(); y += rows) {
        p.save();
        p.setClipRect(QRect(area.left(), y, area.width(), qMin(rows, area.bottom() + 1 - y)),
                      Qt::IntersectClip);
        draw();
        p.restore();
    }
}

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
    if (owner_.picture_.isNull())
        return;
    owner_.drawn_.push_back(
        {QPoint(x, y), text, font_, QPalette().color(QPalette::WindowText), brushClear_});
    owner_.fitted_ = QPixmap();
    owner_.update();
}

void Picture::drawText(QPainter& p) const {
    for (const DrawnText& t : drawn_) {
        p.setFont(t.font);
        QFontMetrics fm(t.font);
        if (!t.clear)
            p.fillRect(QRect(t.at, QSize(fm.horizontalAdvance(t.text), fm.height())), Qt::white);
        p.setPen(t.colour);
        p.drawText(t.at.x(), t.at.y() + fm.ascent(), t.text);
    }
}

QPixmap Picture::shown() const {
    if (drawn_.empty())
        return picture_;
    QPixmap with = picture_.copy();
    with.setDevicePixelRatio(picture_.devicePixelRatio());
    QPainter p(&with);
    drawText(p);
    return with;
}

Picture::Picture(QWidget* parent) : Clickable(parent) {}

void Picture::setAutoSize(bool on) {
    autoSize_ = on;
    // Turning it on fits the control at once; turning it off leaves the size as it is.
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

// Shared: drawing on either side's pixmap detaches it first, and the text lies over it.
void Picture::showPixmap(const QPixmap& picture) {
    picture_ = picture;
    drawn_.clear();
    fitted_ = QPixmap();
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

QSize devicePixels(const QPainter& p, const QRect& logical) {
    const QRectF r = p.deviceTransform().mapRect(QRectF(logical));
    return {qRound(r.right()) - qRound(r.left()), qRound(r.bottom()) - qRound(r.top())};
}

bool needsResampling(const QPixmap& picture, qreal devicePixelRatio) {
    return devicePixelRatio != std::floor(devicePixelRatio) &&
           picture.devicePixelRatio() != devicePixelRatio;
}

QPixmap resampled(const QPixmap& picture, QSize pixels, qreal devicePixelRatio) {
    // Premultiplied, a transparent ground adds nothing to the blended pixels at its border.
    QImage image = picture.toImage()
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                       .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(std::move(image));
}

// Made on the first paint at each size and scale: the size is final only once the window is laid
// out, the scale only known on its screen, and a hidden copy then costs nothing.
const QPixmap& Picture::resampledToScale(QSize pixels) {
    const qreal ratio = devicePixelRatioF();
    if (fitted_.isNull() || fitted_.devicePixelRatio() != ratio || fitted_.size() != pixels)
        fitted_ = resampled(shown(), pixels, ratio);
    return fitted_;
}

void Picture::paintEvent(QPaintEvent* event) {
    if (picture_.isNull())
        return;
    QPainter p(this);
    const int spans = event->region().rectCount();
    if (stretch_) {
        // Stretched as it is drawn: a frame's strips are drawn again only when the window is.
        const QPixmap whole = shown();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        drawInBands(p, rect(), spans, [&] { p.drawPixmap(QRectF(rect()), whole, whole.rect()); });
    } else if (needsResampling(picture_, devicePixelRatioF())) {
        // One device pixel of it to each of the control's; drawn as a stretch, it reaches the last
        // row that the control owns at any scale, as the raster engine rounds a smooth one.
        const QRect to(QPoint(0, 0), picture_.deviceIndependentSize().toSize());
        const QPixmap& shown = resampledToScale(devicePixels(p, to));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        drawInBands(p, to, spans, [&] { p.drawPixmap(QRectF(to), shown, shown.rect()); });
    } else {
        drawInBands(p, rect(), spans, [&] { p.drawPixmap(0, 0, picture_); });
        if (!drawn_.empty()) {
            p.save();
            p.setClipRect(QRect(QPoint(0, 0), picture_.deviceIndependentSize().toSize()),
                          Qt::IntersectClip);
            drawText(p);
            p.restore();
        }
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
