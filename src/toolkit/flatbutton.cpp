#include "toolkit/flatbutton.h"

#include <QBitmap>
#include <QIcon>

#include "toolkit/application.h"
#include "toolkit/picture.h"

namespace tk {

QPixmap transparentGround(const QPixmap& glyph) {
    if (glyph.isNull())
        return glyph;
    QImage image = glyph.toImage();
    QColor ground = image.pixelColor(0, image.height() - 1);
    QPixmap shown = glyph.copy();
    shown.setMask(glyph.createMaskFromColor(ground, Qt::MaskInColor));
    shown.setDevicePixelRatio(glyph.devicePixelRatio());
    return shown;
}

FlatButton::FlatButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QToolButton::clicked, this, [this] {
        if (onClick)
            guarded(onClick);
    });
}

void FlatButton::setSource(const QString& path) {
    source_ = path;
    setGlyph(loadPicture(path));
}

void FlatButton::setGlyph(const QPixmap& glyph) {
    glyph_ = glyph.copy();
    glyph_.setDevicePixelRatio(glyph.devicePixelRatio());
    QPixmap shown = transparentGround(glyph_);
    setIcon(QIcon(shown));
    setIconSize(shown.deviceIndependentSize().toSize());
}

} // namespace tk
