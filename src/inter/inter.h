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

class TForm3 : public tk::Window {
    Q_OBJECT
public:
    // Copies `closeGlyphOf`'s glyph, then `frame`, when it is created.
    TForm3(tk::Window& owner, const tk::Frame& frame, const tk::FlatButton& closeGlyphOf);
    ~TForm3() override;

    void FormCreate() override;
    // Enter typed in the edit.
    void Edit1KeyPress();
    void Close_BClick();

    // Shows the dialog modally; the text of the edit when the player confirmed it, nothing when
    // the dialog was closed another way. A screen reader says `why` with the edit.
    std::optional<QString> ask(const QString& why = {});

private:
    friend struct WindowProbe;

    void confirm();

    std::unique_ptr<Ui::TForm3> ui;
    const tk::Frame mainFrame_;
    const tk::FlatButton& closeGlyphOf_;
    std::optional<QString> confirmed_;
};
