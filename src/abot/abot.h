#pragma once
// The About window: name, version, author and a contact address that starts a mail message.

#include "toolkit/window.h"
#include "ui_abot.h"

class Tmain;
class TF_Best;

class TAbout : public tk::Window {
    Q_OBJECT
public:
    TAbout(Tmain& owner, const TF_Best& best);

    void FormCreate() override;
    void Close_BClick();
    void Label4Click();

protected:
    void FormKeyPress(int& key) override;
    bool HitTestCaptionStrip(QPoint screen) const override;

private:
    friend struct WindowProbe;

    Ui::TAbout ui;
    Tmain& main_;
    const TF_Best& best_;
};
