/*
 * Builds the name entry dialog and runs it modally. Enter in the edit and a click on Close_B both
 * reach confirm(), whose accept() ends the exec() that ask() is waiting in, and ask() then hands
 * back the edit's text.
 */
#include "inter/inter.h"

#include "ui_inter.h"

#include "toolkit/application.h"

TForm3::TForm3(QWidget& owner, const tk::FramePictures& frame, const tk::PictureCopy& closeGlyph)
    : tk::Dialog(owner), ui(std::make_unique<Ui::TForm3>()) {
    ui->setupUi(this);
    tk::finishLayout(*this);
    ui->Edit1->raise(); // over the frame strips it overlaps
    setActiveControl(ui->Edit1);
    connect(ui->Edit1, &tk::NameEdit::returnPressed, this,
            tk::handler(this, &TForm3::Edit1KeyPress));
    connect(ui->Close_B, &tk::FlatButton::clicked, this, tk::handler(this, &TForm3::Close_BClick));
    // Its title "Form3" is never shown; a screen reader names it by the question on its strip.
    setAccessibleName(ui->Label1->text());
    FormCreate(closeGlyph, frame);
}

// Defined here, where ui_inter.h makes Ui::TForm3 complete: the unique_ptr cannot delete the type
// the header only declares.
TForm3::~TForm3() = default;

void TForm3::FormCreate(const tk::PictureCopy& closeGlyph, const tk::FramePictures& frame) {
    ui->Close_B->setGlyphCopy(closeGlyph);
    tk::showFramePictures(tk::frameOf(*ui), frame);
}

std::optional<QString> TForm3::ask(const QString& why) {
    ui->Edit1->setAccessibleDescription(why);
    // A confirmed empty edit gives an empty string, not nullopt, so callers can tell it from a
    // dismissed dialog.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return ui->Edit1->text();
}

void TForm3::confirm() {
    accept();
}

void TForm3::Edit1KeyPress() {
    confirm();
}

void TForm3::Close_BClick() {
    confirm();
}
