#include "inter/inter.h"

#include <utility>

#include "best/best.h"
#include "simpl/simpl.h"
#include "toolkit/frame.h"

TForm3::TForm3(Tmain& owner, const TF_Best& best) : tk::Window(&owner), main_(owner), best_(best) {
    ui.setupUi(this);
    tk::alignFrame(tk::frameOf(ui));
    ui.Edit1->raise(); // over the frame strips it overlaps
    ui.Edit1->onKeyPress = [this](int& key) { Edit1KeyPress(key); };
    ui.Close_B->onClick = [this] { Close_BClick(); };
    // Its title "Form3" is never shown; a screen reader names it by the question on its strip.
    setAccessibleName(ui.Label1->text());
}

void TForm3::FormCreate() {
    tk::copyCloseGlyph(best_.closeButton(), *ui.Close_B);
    tk::copyFramePictures(main_.frame(), tk::frameOf(ui));
}

std::optional<QString> TForm3::ask() {
    confirmed_.reset();
    showModal();
    return std::exchange(confirmed_, std::nullopt);
}

void TForm3::confirm() {
    confirmed_ = ui.Edit1->text();
    close();
}

void TForm3::Edit1KeyPress(int& key) {
    if (key == 13) {
        key = 0;
        confirm();
    }
}

void TForm3::Close_BClick() {
    confirm();
}

void TForm3::showEvent(QShowEvent* event) {
    tk::Window::showEvent(event);
    ui.Edit1->setFocus(Qt::ActiveWindowFocusReason);
}
