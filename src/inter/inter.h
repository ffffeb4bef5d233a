#pragma once
// The name entry dialog: asks a winner's name and returns it once confirmed.

#include <QString>
#include <optional>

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

    // Shows the dialog modally; the text of the edit when the player confirmed it, nothing when
    // the dialog was closed another way.
    std::optional<QString> ask();

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend struct WindowProbe;

    void confirm();

    Ui::TForm3 ui;
    Tmain& main_;
    const TF_Best& best_;
    std::optional<QString> confirmed_;
};
