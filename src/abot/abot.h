#pragma once
// The About window: name, version, author and a contact address that starts a mail message.

#include "toolkit/frame.h"
#include "toolkit/window.h"

#include <memory>

namespace Ui {
class TAbout;
}

class TAbout : public tk::Dialog {
    Q_OBJECT
public:
    // Shows the results window's close glyph and `frame`, the main window's frame pictures.
    TAbout(QWidget& owner, const tk::FramePictures& frame, const tk::PictureCopy& closeGlyph);
    ~TAbout() override;

    void Close_BClick();
    void Label4Click();

protected:
    void FormKeyPress(QKeyEvent* event) override;

private:
    friend struct WindowProbe;
    // The end of its creation, which cannot fail: the glyph shown, then the frame.
    void FormCreate(const tk::PictureCopy& closeGlyph, const tk::FramePictures& frame);

    std::unique_ptr<Ui::TAbout> ui;
};
