#include "toolkit/accessible.h"

#include <QAccessibleWidget>
#include <QLocale>
#include <algorithm>
#include <utility>
#include <vector>

#include "toolkit/flatbutton.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"
#include "toolkit/window.h"

namespace tk {
namespace {

// Runs a press once the reader's request has had its answer: a press that opens a modal window
// would otherwise hold the answer, and the reader with it, until that window closes.
template <class F> void pressLater(QWidget* control, F act) {
    // The control is the context of the queued call, so Qt drops the call if the control is
    // destroyed first. That is what lets the callers capture a raw pointer to it.
    QMetaObject::invokeMethod(control, std::move(act), Qt::QueuedConnection);
}

bool cyrillic(QChar c) {
    return c.script() == QChar::Script_Cyrillic;
}

// The language of the run of `text` that holds `at`, and the run's bounds: Cyrillic letters are
// Russian, the others English; digits and signs go with the letters before them (those at the
// start with the first letter), so that "Автор: Tamlo" is "Автор: " and "Tamlo".
QString languageRun(const QString& text, int at, int* start, int* end) {
    const int n = static_cast<int>(text.size());
    enum Kind : char { None, Ru, En };
    std::vector<Kind> kinds(static_cast<std::size_t>(n), None);
    Kind last = None;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isLetter())
            last = cyrillic(c) ? Ru : En;
        kinds[static_cast<std::size_t>(i)] = last;
    }
    const auto firstLetter = std::find_if(kinds.begin(), kinds.end(), [](Kind k) { return k; });
    std::fill(kinds.begin(), firstLetter, firstLetter == kinds.end() ? En : *firstLetter);
    if (n == 0) {
        *start = *end = 0;
        return QStringLiteral("en");
    }
    at = qBound(0, at, n - 1);
    const Kind kind = kinds[static_cast<std::size_t>(at)];
    int s = at;
    int e = at;
    while (s > 0 && kinds[static_cast<std::size_t>(s - 1)] == kind)
        --s;
    while (e < n && kinds[static_cast<std::size_t>(e)] == kind)
        ++e;
    *start = s;
    *end = e;
    return kind == Ru ? QStringLiteral("ru") : QStringLiteral("en");
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
// A control as a whole has the locale a reader picks its voice by: Russian where its name holds
// Cyrillic, English otherwise. Qt reports it from 6.10 on.
template <class Base> class Localized : public Base, public QAccessibleAttributesInterface {
public:
    using Base::Base;

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::AttributesInterface)
            return static_cast<QAccessibleAttributesInterface*>(this);
        return Base::interface_cast(t);
    }
    QList<QAccessible::Attribute> attributeKeys() const override {
        return {QAccessible::Attribute::Locale};
    }
    QVariant attributeValue(QAccessible::Attribute key) const override {
        if (key != QAccessible::Attribute::Locale)
            return {};
        const QString name = this->text(QAccessible::Name);
        return QVariant::fromValue(std::any_of(name.begin(), name.end(), cyrillic)
                                       ? QLocale(QLocale::Russian, QLocale::Russia)
                                       : QLocale(QLocale::English, QLocale::UnitedStates));
    }
};
#else
template <class Base> using Localized = Base;
#endif

// A picture that reacts to clicks is a button; any other is a graphic.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(Picture* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic) {}

    QAccessible::Role role() const override {
        return clickable() ? QAccessible::Button : QAccessible::Graphic;
    }
    QStringList actionNames() const override {
        return clickable() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && clickable())
            pressLater(picture(), [p = picture()] { p->click(); });
    }

private:
    Picture* picture() const { return static_cast<Picture*>(widget()); }
    bool clickable() const { return picture()->clickable(); }
};

// Named by its hint unless it has a name of its own; described only by a description of its
// own, so that a reader does not say the hint twice.
class FlatButtonAccessible : public QAccessibleWidget {
public:
    explicit FlatButtonAccessible(FlatButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->toolTip();
        if (t == QAccessible::Description)
            return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = static_cast<FlatButton*>(widget())->isDown();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && widget()->isEnabled())
            pressLater(widget(), [b = static_cast<FlatButton*>(widget())] { b->click(); });
    }
};

// A label's shown text, read-only, through the text interface, unless the label has a name of
// its own: readers from Orca 48 on say a label's text in place of its name, so a counter named
// "Clicks 4" would be heard as a bare "4". Such a label tells its changes through its name. A
// label that continues another says nothing, and so is left out of its window; a line of text
// that clicks is a link.
class LabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface && readsShown())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (continuing())
            return {};
        if (t == QAccessible::Value)
            return shown();
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return shown();
        return QAccessibleWidget::text(t);
    }
    QAccessible::Role role() const override {
        return link() ? QAccessible::Link : QAccessibleWidget::role();
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
    QStringList actionNames() const override {
        return link() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && link())
            pressLater(widget(), [l = link()] { l->click(); });
    }

    // QAccessibleTextInterface: the whole text, no selection, the caret at its start.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString all = shown();
        start = qBound(0, start, static_cast<int>(all.size()));
        end = end < 0 ? static_cast<int>(all.size())
                      : qBound(start, end, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        return QStringLiteral("language:") + languageRun(shown(), offset, start, end);
    }

private:
    // The label's text, with the line that continues it: a sentence broken over two lines joins
    // at its space, a line on its own after a comma.
    QString shown() const {
        const QString own = widget()->property("text").toString();
        const QLabel* next = continuation();
        if (!next)
            return own;
        const QString more = next->text();
        return own.endsWith(QLatin1Char(' ')) || more.startsWith(QLatin1Char(' '))
                   ? own + more
                   : own + QStringLiteral(", ") + more;
    }
    const QLabel* continuation() const {
        if (QWidget* parent = widget()->parentWidget()) {
            for (const Label* l : parent->window()->findChildren<Label*>()) {
                if (l->continuing() == widget())
                    return l;
            }
        }
        return nullptr;
    }
    bool continuing() const {
        auto* label = qobject_cast<Label*>(widget());
        return label && label->continuing();
    }
    bool readsShown() const { return widget()->accessibleName().isEmpty() && !continuing(); }
    LinkLabel* link() const {
        auto* l = qobject_cast<LinkLabel*>(widget());
        return l && l->clickable() ? l : nullptr;
    }
};

// Says nothing and does nothing: a frame strip, a face kept for copying, a backdrop.
bool silent(QAccessibleInterface* control) {
    QAccessibleActionInterface* actions = control->actionInterface();
    // One sign of use is enough to keep a control: a name, a description, children, a tab stop or
    // an action. An unnamed picture with a click handler stays, for instance, because it offers
    // the press action.
    return control->text(QAccessible::Name).isEmpty() &&
           control->text(QAccessible::Description).isEmpty() && control->childCount() == 0 &&
           !control->state().focusable && (!actions || actions->actionNames().isEmpty());
}

// A window as a reader meets it, named by its title or the name it is given: a secondary window
// is a dialog, modal while shown so; the silent controls are left out, so that a reader's review
// and a walk through the window meet only what can be read or pressed.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window)
        : QAccessibleWidget(window,
                            window->parentWidget() ? QAccessible::Dialog : QAccessible::Window) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
    }
    // The count, the indices and the lookups all go through told(), so they agree with each other.
    // The list is built anew each time: a control that gains a name or a handler joins it and
    // shifts the indices after it.
    int childCount() const override { return static_cast<int>(told().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QAccessibleInterface*> controls = told();
        return index >= 0 && index < static_cast<int>(controls.size())
                   ? controls[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* control) const override {
        const std::vector<QAccessibleInterface*> controls = told();
        const auto found = std::find(controls.begin(), controls.end(), control);
        return found == controls.end() ? -1 : static_cast<int>(found - controls.begin());
    }
    // Where controls overlap, the first in child order is returned. Silent ones are passed over,
    // so a backdrop does not hide the control on top of it.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QAccessibleInterface* control : told()) {
            if (control->rect().contains(x, y))
                return control;
        }
        return nullptr;
    }

private:
    std::vector<QAccessibleInterface*> told() const {
        std::vector<QAccessibleInterface*> controls;
        // The base class is named explicitly here: an unqualified childCount() or child() would
        // call this class's override, which calls told() again without end.
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* control = QAccessibleWidget::child(i);
            if (control && !silent(control))
                controls.push_back(control);
        }
        return controls;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("tk::Picture"))
        return new PictureAccessible(static_cast<Picture*>(object));
    if (className == QLatin1String("tk::FlatButton"))
        return new Localized<FlatButtonAccessible>(static_cast<FlatButton*>(object));
    if (className == QLatin1String("tk::StaticText"))
        return new Localized<LabelAccessible>(static_cast<StaticText*>(object));
    if (className == QLatin1String("tk::Label"))
        return new Localized<LabelAccessible>(static_cast<Label*>(object));
    if (className == QLatin1String("tk::LinkLabel"))
        return new Localized<LabelAccessible>(static_cast<LinkLabel*>(object));
    if (className == QLatin1String("tk::Window") || className == QLatin1String("tk::Dialog"))
        return new Localized<WindowAccessible>(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

// Call it before interfaces are requested for the toolkit's controls, since Qt keeps the interface
// it first made for an object. Further calls do nothing.
void installAccessibility() {
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(factory);
    installed = true;
}

} // namespace tk
