#include "toolkit/flatbutton.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "toolkit/edge.h"
#include "toolkit/picture.h"
#include "toolkit/window.h"

namespace tk {

QPixmap transparentGround(const QPixmap& glyph) {
    if (glyph.isNull())
        return glyph;
    QImage image = glyph.toImage();
    // Read in the image's own pixels, not logical ones. The null check above ensures that this
    // pixel exists.
    QColor ground = image.pixelColor(0, image.height() - 1);
    QPixmap shown = glyph.copy();
    // Masks out this colour wherever it occurs, inside the drawing too.
    shown.setMask(glyph.createMaskFromColor(ground, Qt::MaskInColor));
    shown.setDevicePixelRatio(glyph.devicePixelRatio());
    return shown;
}

// The glyph reaches the button's outer pixels: the ring goes round it, on what lies beneath, and
// onto the glyph's ground between whole scales.
FlatButton::FlatButton(QWidget* parent) : Clickable(parent) {
    setFocusRingOutside(*this, kFocusRingWidth, false, RingGrowth::Inwards);
}

void FlatButton::setSource(const QString& name) {
    source_ = name;
    showGlyph(loadPicture(name, devicePixelRatioF()));
}

void FlatButton::setGlyph(const QPixmap& glyph) {
    source_.clear();
    showGlyph(glyph);
}

void FlatButton::setGlyphCopy(const PictureCopy& copy) {
    if (copy.source.isEmpty())
        setGlyph(copy.pixels);
    else
        setSource(copy.source);
}

bool FlatButton::event(QEvent* event) {
    if (scaleMayHaveChanged(event) && followsScale(source_, glyph_, devicePixelRatioF()))
        setSource(source_);
    return Clickable::event(event);
}

void FlatButton::showGlyph(const QPixmap& glyph) {
    glyph_ = glyph.copy();
    glyph_.setDevicePixelRatio(glyph.devicePixelRatio());
    shown_ = transparentGround(glyph_);
    resampled_ = QPixmap();
    update();
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QSize glyphSize = shown_.deviceIndependentSize().toSize();
    // At whole logical pixels the glyph's own pixels reach the screen, unresampled.
    const QPoint at((width() - glyphSize.width() + 1) / 2, (height() - glyphSize.height() + 1) / 2);
    auto drawGlyph = [&](QPoint to) {
        if (!needsResampling(shown_, devicePixelRatioF())) {
            p.drawPixmap(to, shown_);
            return;
        }
        // Between whole scales, made once for the place at rest; smooth where it cannot be exact.
        const QRect place(at, glyphSize);
        const QSize pixels = devicePixels(p, place);
        if (resampled_.size() != pixels || resampled_.devicePixelRatio() != devicePixelRatioF())
            resampled_ = resampled(shown_, pixels, devicePixelRatioF());
        // Held down, it moves by whole device pixels, as many as the scale's whole part: moved by
        // a fraction it would be resampled again, and its sides spread past the button's edge.
        const qreal step = std::floor(devicePixelRatioF()) / devicePixelRatioF();
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(place).translated(QPointF(to - at) * step), resampled_,
                     resampled_.rect());
        p.restore();
    };
    // Held down, the glyph moves one pixel in and onto the sunken edge, which shows through its
    // ground: the whole picture stays. Under the pointer the raised edge rings it.
    if (isDown()) {
        drawEdge(p, rect(), Edge::Sunken);
        drawGlyph(at + QPoint(1, 1));
    } else {
        drawGlyph(at);
        if (underMouse())
            drawEdge(p, rect(), Edge::Raised);
    }
}

void FlatButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        break;
    default:
        Clickable::keyPressEvent(event);
    }
}

void FlatButton::enterEvent(QEnterEvent* event) {
    Clickable::enterEvent(event);
    update();
}

void FlatButton::leaveEvent(QEvent* event) {
    Clickable::leaveEvent(event);
    update();
}

} // namespace tk
