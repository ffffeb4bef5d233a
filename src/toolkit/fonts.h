#pragma once
// The layouts name Windows faces; this maps them to faces a Linux desktop has, and measures text
// in them as the layouts' drawing surfaces did.

#include <QFont>
#include <QString>

namespace tk {

void installFontSubstitutes();
// Points at 96 dots per inch, the unit the layouts were drawn in.
int pointsToPixels(qreal points);
QFont pixelFont(const QString& family, int pixels, bool bold = false);
// A font as a layout stores it, in the installed face and in pixels; what it leaves unset stays
// unset, to come from the parent.
QFont layoutFont(const QFont& stored);
// For the program's own short texts, digits and a title, that the face asked for holds whole: Qt
// then spares itself the search for faces to stand in for letters a face lacks.
QFont withoutStandIns(QFont font);

// The layouts were measured in bitmap faces: every character a whole number of pixels wide, no
// kerning, and a line as tall as the face's full line spacing. A stand-in face measured this way
// gives the layouts' sizes ("MS Sans Serif" at 11 px: "w" 8 px, a line 13 px).
int surfaceTextWidth(const QFont& font, const QString& text);
int surfaceLineHeight(const QFont& font);

} // namespace tk
