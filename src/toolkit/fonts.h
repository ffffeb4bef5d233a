#pragma once
// The layouts name Windows faces; this maps them to faces a Linux desktop has.

#include <QFont>
#include <QString>

namespace tk {

void installFontSubstitutes();
// Points at 96 dots per inch, the unit the layouts were drawn in.
int pointsToPixels(qreal points);
QFont pixelFont(const QString& family, int pixels, bool bold = false);

} // namespace tk
