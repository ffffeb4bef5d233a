#include "toolkit/fonts.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QtMath>
#include <array>

namespace tk {
namespace {

struct LookAlikes {
    const char* layoutFace;
    QStringList installed; // best first
};

// Liberation Sans keeps the narrow metrics the layouts were measured in; URW Gothic is a
// geometric face like the one the clicks display was drawn with; Tlwg Mono is a sans-serif
// monospace whose zero is plain, as the seconds display's face has it.
// URW Gothic's heaviest weight is Demi, which Qt thickens for bold only from an OpenType file (it
// reads the weight from the OS/2 table). Debian 12 and 13 also register its Type 1 copies, under
// the foundry "urw", and Qt takes either foundry when none is named: the OpenType files' vendor
// code names them.
const std::array<LookAlikes, 3>& lookAlikes() {
    static const std::array<LookAlikes, 3> table{{
        {"MS Sans Serif", {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {"Century Gothic",
         {QStringLiteral("URW Gothic [UKWN]"), QStringLiteral("URW Gothic"),
          QStringLiteral("Liberation Sans")}},
        {"Lucida Console",
         {QStringLiteral("Tlwg Mono"), QStringLiteral("Liberation Mono"),
          QStringLiteral("DejaVu Sans Mono")}},
    }};
    return table;
}

} // namespace

void installFontSubstitutes() {
    for (const LookAlikes& l : lookAlikes()) {
        QFont::insertSubstitutions(QLatin1String(l.layoutFace), l.installed);
        // Asked for by name below; the rest of the list stands in when it is missing.
        QFont::insertSubstitutions(l.installed.front(), l.installed.mid(1));
    }
}

int pointsToPixels(qreal points) {
    return qRound(points * 96.0 / 72.0);
}

namespace {

// The installed face by its own name: a family the font database does not know costs it a
// fontconfig search for stand-ins on every first use.
QString installedFace(const QString& family) {
    for (const LookAlikes& l : lookAlikes()) {
        if (family == QLatin1String(l.layoutFace))
            return l.installed.front();
    }
    return family;
}

bool typewriter(const QString& family) {
    return family == QLatin1String("Lucida Console");
}

} // namespace

QFont pixelFont(const QString& family, int pixels, bool bold) {
    QFont f(installedFace(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    if (typewriter(family))
        f.setStyleHint(QFont::TypeWriter);
    return f;
}

QFont layoutFont(const QFont& stored) {
    QFont f = stored;
    f.setFamily(installedFace(stored.family()));
    if (typewriter(stored.family()))
        f.setStyleHint(QFont::TypeWriter);
    if (stored.pointSizeF() > 0)
        f.setPixelSize(pointsToPixels(stored.pointSizeF()));
    return f;
}

QFont withoutStandIns(QFont font) {
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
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
