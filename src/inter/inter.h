#pragma once
// The name entry dialog: asks a winner's name and returns it once confirmed.

#include <QString>
#include <memory>
#include <optional>

#include "toolkit/frame.h"
#include "toolkit/window.h"

namespace Ui {
class TForm3;
}

class TForm3 : public tk::Dialog {
    Q_OBJECT
public:
    // Shows the results window's close glyph and `frame`, the main window's frame pictures.
    TForm3(QWidget& owner, const tk::FramePictures& frame, const tk::PictureCopy& closeGlyph);
    ~TForm3() override;

    // Enter typed in the edit.
    void Edit1KeyPress();
    void Close_BClick();

    // Shows the dialog modally; the text of the edit when the player confirmed it, nothing when
    // the dialog was closed another way. A screen reader says `why` with the edit.
    std::optional<QString> ask(const QString& why = {});

private:
    friend struct WindowProbe;
    // The end of its creation, which cannot fail: the glyph shown, then the frame.
    void FormCreate(const tk::PictureCopy& closeGlyph, const tk::FramePictures& frame);

    void confirm();

    std::unique_ptr<Ui::TForm3> ui;
};
