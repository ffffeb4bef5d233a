#pragma once
// A picture control: shows a picture, shared with whoever else shows it, and the text drawn over
// it, and reports press and release with their button, and the click between them, as a player
// makes them.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>

#include <vector>

class QPainter;

#include "toolkit/clickable.h"

namespace tk {

// A picture of res/pictures, by file name ("tile.png"), taking its "@2x" version for a screen of
// scale above 1. A name that is not there throws std::invalid_argument with the name.
QPixmap loadPicture(const QString& name, qreal devicePixelRatio);
// Whether the event may tell a control that its window's screen scale changed.
bool scaleMayHaveChanged(const QEvent* event);
// Whether a control showing the stored picture `source` as `shown` must load it again for a
// screen of that scale.
bool followsScale(const QString& source, const QPixmap& shown, qreal devicePixelRatio);

// A picture as one window hands it to another: its pixels, and the stored picture they are, if
// any, whose other size the copy takes on a screen of another scale.
struct PictureCopy {
    QPixmap pixels;
    QString source;
};
// Whether a picture drawn at its own size on a screen of that scale must be resampled: only
// between whole scales, where its pixels cannot each go to whole device pixels.
bool needsResampling(const QPixmap& picture, qreal devicePixelRatio);
// The picture resampled smoothly to that many device pixels, its ground's transparency kept
// without a fringe of the ground's colour.
QPixmap resampled(const QPixmap& picture, QSize pixels, qreal devicePixelRatio);
// The device pixels that the painter's `logical` rectangle covers: each edge goes to the nearest
// pixel boundary, so a window's controls tile its pixels at any scale.
QSize devicePixels(const QPainter& p, const QRect& logical);

// An icon of res/pictures, with its "@2x" version when there is one.
QIcon loadIcon(const QString& name);

class Picture;

// Drawing on a picture control's picture, in the words of a text-drawing surface: the text lies
// over the picture until the control shows another.
class Canvas {
public:
    explicit Canvas(Picture& owner) : owner_(owner) {}
    void setFontSize(int points);
    void setBold(bool bold);
    // A clear brush leaves the picture visible around drawn text.
    void setBrushClear(bool clear) { brushClear_ = clear; }
    int textWidth(const QString& text) const;
    int textHeight(const QString& text) const;
    // Text with its top-left corner at (x, y).
    void textOut(int x, int y, const QString& text);

private:
    Picture& owner_;
    QFont font_ = defaultFont();
    bool brushClear_ = false;

    static QFont defaultFont();
};

class Picture : public Clickable {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)
    Q_PROPERTY(QString source READ source WRITE setSource)
public:
    explicit Picture(QWidget* parent = nullptr);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    bool stretch() const { return stretch_; }
    void setStretch(bool on);
    QString source() const { return source_; }
    // A picture of res/pictures, by file name (see loadPicture), in the size for the control's
    // screen, which it follows.
    void setSource(const QString& name);

    // Takes a copy: later drawing here does not reach the source, nor the other way round.
    void setPicture(const QPixmap& picture);
    // The picture without the text drawn over it.
    const QPixmap& picture() const { return picture_; }
    // The picture with the text drawn over it, as the control shows it (without its focus ring).
    QPixmap shown() const;
    PictureCopy copy() const { return {shown(), source_}; }
    void setCopy(const PictureCopy& copy);
    // The stored picture in the size for the control's screen now; a hidden control is not told
    // of every change of its window's screen.
    void followScale();
    Canvas& canvas() { return canvas_; }

    // The focus ring lies this far inside the picture's edge: inside a tile's rim with one pixel
    // of the face between, where black stands out from every face.
    static constexpr int kFocusInset = 5;

signals:
    // Any button, before a left press presses the control; the release comes to the pressed
    // control wherever the pointer is, after the click it gives.
    void mouseDown(Qt::MouseButton button);
    void mouseUp(Qt::MouseButton button);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class Canvas;
    void showPixmap(const QPixmap& picture);
    void drawText(QPainter& p) const;
    // The picture resampled to that many device pixels at the control's scale; made again when
    // either changes.
    const QPixmap& resampledToScale(QSize pixels);

    struct DrawnText {
        QPoint at; // the text's top-left corner
        QString text;
        QFont font;
        QColor colour;
        bool clear; // no white behind it
    };

    QPixmap picture_;
    std::vector<DrawnText> drawn_;
    QPixmap fitted_;
    QString source_;
    Canvas canvas_{*this};
    int tag_ = 0;
    bool autoSize_ = false;
    bool stretch_ = false;
};

} // namespace tk
