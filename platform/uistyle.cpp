// lib
#include "uistyle.h"

// Qt
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>

namespace platform {

void InstallFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // Same advance widths as Arial, so the laid-out label sizes still hold.
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Trebuchet MS"), QStringLiteral("DejaVu Sans"));
}

namespace {

constexpr int NarrowStretch = 90;

void applyStyle(QWidget *widget)
{
    if (const QVariant size = widget->property("pixelSize"); size.isValid()) {
        QFont font = widget->font();
        font.setPixelSize(size.toInt());
        widget->setFont(font);
    }

    const QVariant text = widget->property("textColor");
    const QVariant background = widget->property("backgroundColor");
    if (!text.isValid() && !background.isValid())
        return;
    QPalette palette = widget->palette();
    if (text.isValid()) {
        const QColor color = text.value<QColor>();
        // Labels paint with WindowText, buttons with ButtonText, edits with
        // Text. A disabled control keeps the style's grey, as it always did.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::WindowText, color);
            palette.setColor(group, QPalette::ButtonText, color);
            palette.setColor(group, QPalette::Text, color);
        }
    }
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background.value<QColor>());
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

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

void ApplyLayoutStyles(QWidget *root)
{
    // Parents first, so a child's own size or colour is set after what it inherits.
    applyStyle(root);
    const QList<QWidget *> descendants = root->findChildren<QWidget *>();
    for (QWidget *widget : descendants)
        applyStyle(widget);

    // The layouts were drawn for a narrow bitmap font; its substitute is
    // about a tenth wider, which would clip the field labels in their boxes.
    for (QWidget *widget : QList<QWidget *>{root} + descendants) {
        QFont font = widget->font();
        if (font.family() == QLatin1String("MS Sans Serif") && font.stretch() != NarrowStretch) {
            font.setStretch(NarrowStretch);
            widget->setFont(font);
        }
    }
}

void FollowCheckForTabStop(const QList<QRadioButton *> &buttons)
{
    if (buttons.isEmpty())
        return;
    new CheckedTabStop(buttons, buttons.first());
}

void PressFocusedButtonOnEnter(QWidget *root)
{
    // An auto-default button clicks on Enter while it has the focus, also
    // outside a dialog, where no default button is ever set.
    for (QPushButton *button : root->findChildren<QPushButton *>())
        button->setAutoDefault(true);
}

} // namespace platform
