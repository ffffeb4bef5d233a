#include "toolkit/fonts.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QtMath>

namespace tk {

void installFontSubstitutes() {
    // Liberation Sans keeps the narrow metrics the layouts were measured in; URW Gothic is a
    // geometric face like the one the clicks display was drawn with; Tlwg Mono is a sans-serif
    // monospace whose zero is plain, as the seconds display's face has it.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(
        QStringLiteral("Century Gothic"),
        QStringList{QStringLiteral("URW Gothic"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Lucida Console"),
                               QStringList{QStringLiteral("Tlwg Mono"),
                                           QStringLiteral("Liberation Mono"),
                                           QStringLiteral("DejaVu Sans Mono")});
}

int pointsToPixels(qreal points) {
    return qRound(points * 96.0 / 72.0);
}

QFont pixelFont(const QString& family, int pixels, bool bold) {
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    if (family == QLatin1String("Lucida Console"))
        f.setStyleHint(QFont::TypeWriter);
    return f;
}

int surfaceTextWidth(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    int width = 0;
    for (QChar c : text)
        width += qRound(metrics.horizontalAdvance(c));
    return width;
}

int surfaceLineHeight(const QFont& font) {
    return qCeil(QFontMetricsF(font).lineSpacing());
}

} // namespace tk
