// The floor that Tamlo's start-up is measured against: a bare frameless Qt window of the main
// window's size with sixteen 50 x 50 number labels and a title label, nothing else. A click on a
// number label swaps its text with the blank one, the floor of a move on screen.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <array>

namespace {

class Board : public QWidget {
public:
    Board() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        resize(236, 273);
        for (int i = 0; i < 16; ++i) {
            auto* cell = new QLabel(i < 15 ? QString::number(i + 1) : QString(), this);
            cell->setGeometry(18 + (i % 4) * 50, 57 + (i / 4) * 50, 50, 50);
            cell->setAlignment(Qt::AlignCenter);
            cell->installEventFilter(this);
            cells_[static_cast<std::size_t>(i)] = cell;
        }
        (new QLabel(QStringLiteral("Floor 1.0"), this))->move(22, 2);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* clicked = static_cast<QLabel*>(watched);
        for (QLabel* blank : cells_) {
            if (blank != clicked && blank->text().isEmpty()) {
                blank->setText(clicked->text());
                clicked->setText(QString());
                break;
            }
        }
        return true;
    }

private:
    std::array<QLabel*, 16> cells_{};
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Board board;
    board.show();
    return app.exec();
}
