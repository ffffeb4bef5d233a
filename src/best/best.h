#pragma once
// The results window: the table of best results in a three-column grid.

#include <memory>

#include "game/results.h"
#include "toolkit/frame.h"
#include "toolkit/window.h"

namespace Ui {
class TF_Best;
}

class TF_Best : public tk::Dialog {
    Q_OBJECT
public:
    // Shows `frame`, the main window's frame pictures.
    TF_Best(QWidget& owner, const tk::FramePictures& frame);
    ~TF_Best() override;

    void Close_BClick();

    // Fills rows 1 to the table's length from it, then shows the window modally, its current
    // cell in the row of `newEntry` (the entry's index, as the ranking gave it) or, with none
    // (-1), in the first row. A reader hears `news`, where given, first as the window opens.
    void showTable(const game::BestTable& table, int newEntry = -1, const QString& news = {});

    // The glyph of its close button, which the other secondary windows show too.
    tk::PictureCopy closeGlyph() const;

protected:
    void FormShow() override;
    void FormKeyPress(QKeyEvent* event) override;

private:
    friend struct WindowProbe;
    // The end of its creation, which cannot fail: the frame shown, the headers written.
    void FormCreate(const tk::FramePictures& frame);
    void sizeColumns();
    // The title's line, which every reader reads as the window opens: what the window holds,
    // after `news` where there is some.
    void tellOnOpening(const QString& news);

    std::unique_ptr<Ui::TF_Best> ui;
    bool sized_ = false;
};
