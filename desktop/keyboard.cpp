#include "keyboard.h"

// Qt
#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

// Std
#include <algorithm>

namespace desktop {

namespace {

// Keeps every button's focus policy in step with its checked state.
class CheckedTabStop : public QObject
{
public:
    CheckedTabStop(const QList<QRadioButton *> &buttons, QObject *parent)
        : QObject(parent)
    {
        for (QRadioButton *button : buttons) {
            m_buttons.append(button);
            connect(button, &QAbstractButton::toggled, this, &CheckedTabStop::apply);
            button->installEventFilter(this);
        }
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Which button stands in for the group may change with it.
        if (event->type() == QEvent::EnabledChange)
            apply();
        if (event->type() == QEvent::KeyPress && !anyChecked())
            return chooseByArrow(watched, static_cast<QKeyEvent *>(event));
        if (event->type() != QEvent::FocusIn)
            return false;
        // A button's own focus-in hands the group's tab stop to itself
        // whether or not it is checked; deliver it here, then put ours back.
        watched->event(event);
        apply();
        return true;
    }

private:
    [[nodiscard]] bool anyChecked() const
    {
        return std::any_of(m_buttons.begin(), m_buttons.end(),
                           [](const QPointer<QRadioButton> &button) { return button && button->isChecked(); });
    }

    // Qt's arrows choose the next button only from a checked one; from the
    // button that stands in for an unchecked group they would only move
    // the focus. They choose there too.
    bool chooseByArrow(QObject *button, QKeyEvent *key)
    {
        if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right && key->key() != Qt::Key_Up
            && key->key() != Qt::Key_Down)
            return false;
        button->event(key);
        auto *reached = qobject_cast<QRadioButton *>(static_cast<QWidget *>(button)->window()->focusWidget());
        if (reached != button && m_buttons.contains(reached))
            reached->click();
        return true;
    }

    void apply()
    {
        const QRadioButton *stop = nullptr;
        for (const QPointer<QRadioButton> &button : std::as_const(m_buttons)) {
            if (button && button->isChecked())
                stop = button;
        }
        for (const QPointer<QRadioButton> &button : std::as_const(m_buttons)) {
            if (!stop && button && button->isEnabled())
                stop = button;
        }
        for (const QPointer<QRadioButton> &button : std::as_const(m_buttons)) {
            if (button)
                button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }

    QList<QPointer<QRadioButton>> m_buttons;
};

} // namespace

void followCheckForTabStop(const QList<QRadioButton *> &buttons)
{
    if (buttons.isEmpty())
        return;
    new CheckedTabStop(buttons, buttons.first());
}

void pressFocusedButtonOnEnter(QWidget *root)
{
    // An auto-default button clicks on Enter while it has the focus, also
    // outside a dialog, where no default button is ever set.
    for (QPushButton *button : root->findChildren<QPushButton *>())
        button->setAutoDefault(true);
}

} // namespace desktop
