#pragma once
// The name entry dialog: asks a winner's name and leaves it in the main window's EnteredName.

#include "toolkit/window.h"
#include "ui_inter.h"

class Tmain;
class TF_Best;

class TForm3 : public tk::Window {
    Q_OBJECT
public:
    TForm3(Tmain& owner, const TF_Best& best);

    void FormCreate() override;
    void Edit1KeyPress(int& key);
    void Close_BClick();

    const Ui::TForm3& controls() const { return ui; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void confirm();

    Ui::TForm3 ui;
    Tmain& main_;
    const TF_Best& best_;
};
