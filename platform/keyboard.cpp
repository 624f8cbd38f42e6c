#include "keyboard.h"

// Qt
#include <QAbstractButton>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace platform {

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
        if (event->type() != QEvent::FocusIn)
            return false;
        // A button's own focus-in hands the group's tab stop to itself
        // whether or not it is checked; deliver it here, then put ours back.
        watched->event(event);
        apply();
        return true;
    }

private:
    void apply()
    {
        for (const QPointer<QRadioButton> &button : std::as_const(m_buttons)) {
            if (button)
                button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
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

} // namespace platform
