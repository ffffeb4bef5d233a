#pragma once
// A one-line edit of at most 15 characters that takes only what Windows-1251 can store, so a
// typed name reaches list.dat whole.

#include <QApplication>
#include <QLineEdit>
#include <functional>

namespace tk {

class NameEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NameEdit(QWidget* parent = nullptr);

    // Called for each typed character (Enter is 13) before the edit takes it; setting the key to
    // 0 keeps it from the edit.
    std::function<void(int&)> onKeyPress;
    // Sounds once for each typed character or pasted text that the edit refuses.
    std::function<void()> beep = [] { QApplication::beep(); };

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static constexpr int kEdge = 2;

    bool fontPending_ = false;
};

} // namespace tk
