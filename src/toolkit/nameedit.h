#pragma once
// A one-line edit of at most 15 characters that takes only what Windows-1251 can store, so a
// typed name reaches list.dat whole.

#include <QLineEdit>

namespace tk {

class NameEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NameEdit(QWidget* parent = nullptr);

    // Sounds, and says so, once for a typed character or a pasted text that the edit refuses.
    void refuse();

signals:
    void refused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static constexpr int kEdge = 2;

    bool fontPending_ = false;
};

} // namespace tk
