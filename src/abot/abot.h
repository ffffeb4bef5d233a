#pragma once
// The About window: name, version, author and a contact address that starts a mail message.

#include "toolkit/frame.h"
#include "toolkit/window.h"

#include <memory>

namespace Ui {
class TAbout;
}

class TAbout : public tk::Window {
    Q_OBJECT
public:
    // Copies `closeGlyphOf`'s glyph, then `frame`, when it is created.
    TAbout(tk::Window& owner, const tk::Frame& frame, const tk::FlatButton& closeGlyphOf);
    ~TAbout() override;

    void FormCreate() override;
    void Close_BClick();
    void Label4Click();

protected:
    void FormKeyPress(int& key) override;
    bool HitTestCaptionStrip(QPoint screen) const override;

private:
    friend struct WindowProbe;

    std::unique_ptr<Ui::TAbout> ui;
    const tk::Frame mainFrame_;
    const tk::FlatButton& closeGlyphOf_;
};
