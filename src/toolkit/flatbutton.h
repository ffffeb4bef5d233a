#pragma once
// A flat image button: its glyph's lower-left pixel colour is drawn transparent, its hint is a
// tool-tip, and it clicks on a release over it. At rest only the glyph shows; under the pointer a
// raised edge, while held down a sunken one. Space and Enter press it when it has the focus.

#include <QPixmap>

#include "toolkit/clickable.h"
#include "toolkit/picture.h"

namespace tk {

class FlatButton : public Clickable {
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE setSource)
public:
    explicit FlatButton(QWidget* parent = nullptr);

    QString source() const { return source_; }
    // A glyph of res/pictures, in the size for the button's screen, which it follows.
    void setSource(const QString& name);
    // Takes a copy of the glyph, as stored; what shows has its ground made transparent.
    void setGlyph(const QPixmap& glyph);
    const QPixmap& glyph() const { return glyph_; }
    PictureCopy glyphCopy() const { return {glyph_, source_}; }
    void setGlyphCopy(const PictureCopy& copy);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showGlyph(const QPixmap& glyph);

    QPixmap glyph_;
    QPixmap shown_;
    QPixmap resampled_; // shown_ between whole scales
    QString source_;
};

// The glyph as shown: the colour of its lower-left pixel made transparent.
QPixmap transparentGround(const QPixmap& glyph);

} // namespace tk
