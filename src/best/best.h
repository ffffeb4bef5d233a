#pragma once
// The results window: the table of best results in a three-column grid.

#include "toolkit/window.h"
#include "ui_best.h"

class Tmain;

class TF_Best : public tk::Window {
    Q_OBJECT
public:
    explicit TF_Best(Tmain& owner);

    void FormCreate() override;
    void Close_BClick();

    tk::StringGrid& list() { return *ui.list; }
    // The close button whose glyph the other secondary windows copy.
    const tk::FlatButton& closeButton() const { return *ui.Close_B; }

protected:
    void FormKeyPress(int& key) override;
    bool HitTestCaptionStrip(QPoint screen) const override;
    void showEvent(QShowEvent* event) override;

private:
    friend struct WindowProbe;
    void sizeColumns();

    Ui::TF_Best ui;
    Tmain& main_;
    bool sized_ = false;
};
