#include "inter/inter.h"

#include "ui_inter.h"

#include <utility>

#include "toolkit/application.h"

TForm3::TForm3(tk::Window& owner, const tk::Frame& frame, const tk::FlatButton& closeGlyphOf)
    : tk::Window(&owner), ui(std::make_unique<Ui::TForm3>()), mainFrame_(frame),
      closeGlyphOf_(closeGlyphOf) {
    ui->setupUi(this);
    tk::alignFrame(tk::frameOf(*ui));
    ui->Edit1->raise(); // over the frame strips it overlaps
    setActiveControl(ui->Edit1);
    connect(ui->Edit1, &tk::NameEdit::returnPressed, this,
            tk::handler(this, &TForm3::Edit1KeyPress));
    connect(ui->Close_B, &tk::FlatButton::clicked, this, tk::handler(this, &TForm3::Close_BClick));
    // Its title "Form3" is never shown; a screen reader names it by the question on its strip.
    setAccessibleName(ui->Label1->text());
}

TForm3::~TForm3() = default;

void TForm3::FormCreate() {
    tk::copyCloseGlyph(closeGlyphOf_, *ui->Close_B);
    tk::copyFramePictures(mainFrame_, tk::frameOf(*ui));
}

std::optional<QString> TForm3::ask(const QString& why) {
    confirmed_.reset();
    ui->Edit1->setAccessibleDescription(why);
    showModal();
    return std::exchange(confirmed_, std::nullopt);
}

void TForm3::confirm() {
    confirmed_ = ui->Edit1->text();
    close();
}

void TForm3::Edit1KeyPress() {
    confirm();
}

void TForm3::Close_BClick() {
    confirm();
}
