#include "abot/abot.h"

#include "ui_abot.h"

#include <QKeyEvent>
#include <initializer_list>

#include "abot_settings.h"
#include "toolkit/application.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"
#include "version.h"

namespace {
constexpr int kStripWidth = 267; // Close_B starts at 268
}

TAbout::TAbout(QWidget& owner, const tk::FramePictures& frame, const tk::PictureCopy& closeGlyph)
    : tk::Dialog(owner), ui(std::make_unique<Ui::TAbout>()) {
    ui->setupUi(this);
    ui->Version->setCaption(QStringLiteral("Version ") + QLatin1String(kVersion));
    tk::finishLayout(*this);
    new tk::DragStrip(*this, kStripWidth);
    connect(ui->Close_B, &tk::FlatButton::clicked, this, tk::handler(this, &TAbout::Close_BClick));
    connect(ui->ProgramIcon, &tk::Picture::clicked, this, tk::handler(this, &TAbout::Label4Click));
    connect(ui->Label4, &tk::LinkLabel::clicked, this, tk::handler(this, &TAbout::Label4Click));
    ui->Copyright->setCaption(QStringLiteral("Автор: ") + QString::fromUtf8(kAuthor));
    ui->Label4->setCaption(QStringLiteral("E-Mail: ") + QString::fromUtf8(kEmail));
    // The logo is named by what a click on it does; the e-mail line says the address.
    ui->ProgramIcon->setAccessibleName(QStringLiteral("Write to the author"));
    // The logo fills its rectangle and the text runs to its edges: their rings go round them,
    // white on the black panel. The logo's keeps next to it, clear of the panel's edge at any
    // scale.
    tk::setFocusRingOutside(*ui->ProgramIcon, tk::kFocusRingWidth, true);
    tk::setFocusRingOutside(*ui->Label4, 3, true);
    // A reader reads a dialog's labels of three words or more as it opens: the version is read
    // with the name above it, and the sentence, shown on two lines, once, from its first, each
    // once in a review too.
    ui->Version->setContinuing(ui->ProductName);
    ui->Label3->setContinuing(ui->Label2);
    // A reader says its texts as it opens, at the focused OK button.
    setActiveControl(ui->Close_B);
    FormCreate(closeGlyph, frame);
}

TAbout::~TAbout() = default;

void TAbout::FormCreate(const tk::PictureCopy& closeGlyph, const tk::FramePictures& frame) {
    ui->Close_B->setGlyphCopy(closeGlyph);
    tk::showFramePictures(tk::frameOf(*ui), frame);
}

void TAbout::Close_BClick() {
    close();
}

void TAbout::Label4Click() {
    tk::shellOpen(QStringLiteral("mailto:") + QString::fromUtf8(kEmail));
}

// Enter closes it from whichever control has the focus: the logo and the e-mail line leave it to
// the window, and the OK button closes it itself.
void TAbout::FormKeyPress(QKeyEvent* event) {
    if (tk::isEnter(event))
        close();
    else
        event->ignore();
}
