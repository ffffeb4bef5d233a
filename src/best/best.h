#pragma once
// The results window: the table of best results in a three-column grid.

#include <memory>

#include "game/results.h"
#include "toolkit/frame.h"
#include "toolkit/window.h"

namespace Ui {
class TF_Best;
}

class TF_Best : public tk::Window {
    Q_OBJECT
public:
    // Copies `frame`, the main window's, when it is created.
    TF_Best(tk::Window& owner, const tk::Frame& frame);
    ~TF_Best() override;

    void FormCreate() override;
    void Close_BClick();

    // Fills rows 1 to the table's length from it, then shows the window modally, its current
    // cell in the row of `newEntry` (the entry's index, as the ranking gave it) or, with none
    // (-1), in the first row.
    void showTable(const game::BestTable& table, int newEntry = -1);

    // The close button whose glyph the other secondary windows copy.
    const tk::FlatButton& closeButton() const;

protected:
    void FormShow() override;
    void FormKeyPress(int& key) override;
    bool HitTestCaptionStrip(QPoint screen) const override;

private:
    friend struct WindowProbe;
    void sizeColumns();

    std::unique_ptr<Ui::TF_Best> ui;
    const tk::Frame mainFrame_;
    bool sized_ = false;
};
