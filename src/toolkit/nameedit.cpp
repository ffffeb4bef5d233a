#include "toolkit/nameedit.h"

#include <QKeyEvent>
#include <QValidator>

#include "toolkit/text.h"
#include "toolkit/window.h"

namespace tk {
namespace {

class AnsiValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (QChar c : input) {
            if (!isAnsi(c) || c.unicode() < 0x20)
                return Invalid;
        }
        return Acceptable;
    }
};

} // namespace

NameEdit::NameEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(15);
    setValidator(new AnsiValidator(this));
}

void NameEdit::keyPressEvent(QKeyEvent* event) {
    if (handlerKeptKey(onKeyPress, event))
        return;
    QLineEdit::keyPressEvent(event);
}

} // namespace tk
