#include "messagebox.h"
#include "appinfo.h"

// Qt
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace feedback {

namespace {

// Texts shown in boxes come from files and from the user: never rich text.
void prepare(QMessageBox &box, const QString &caption, const QString &text)
{
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    // The program's texts end their lines with a lone CR; Qt breaks at LF.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    box.setWindowModality(Qt::ApplicationModal);
}

// The frame a box will get: unknown until the window manager has framed
// it, so taken from the program's windows that are shown, which it frames
// alike.
QMargins expectedFrame(const QWidget *owner)
{
    QList<QWidget *> windows = QApplication::topLevelWidgets();
    if (owner)
        windows.prepend(owner->window());
    for (const QWidget *window : windows) {
        if (window->isVisible() && window->windowHandle() && !window->windowHandle()->frameMargins().isNull())
            return window->windowHandle()->frameMargins();
    }
    return {};
}

// Centred by its frame, as the player sees the box.
void centreOnScreen(QMessageBox &box, const QWidget *owner)
{
    box.adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.geometry().marginsAdded(expectedFrame(owner));
        frame.moveCenter(screen->availableGeometry().center());
        // A window's position is that of its frame.
        box.move(frame.topLeft());
    }
}

// Tells a title-bar close apart from a No: QMessageBox reports both as its
// escape button.
class ConfirmBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;
    bool closedWithoutAnswer = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        closedWithoutAnswer = true;
        QMessageBox::closeEvent(event);
    }
};

} // namespace

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(const QString &message, QWidget *owner)
{
    QMessageBox box(owner);
    prepare(box, QString::fromLatin1(AppTitle), errorBoxText(message));
    box.setIcon(QMessageBox::Critical);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

void showMessage(const QString &text, QWidget *owner)
{
    QMessageBox box(owner);
    prepare(box, QString::fromLatin1(AppTitle), text);
    box.setIcon(QMessageBox::NoIcon);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setEscapeButton(ok);
    centreOnScreen(box, owner);
    box.exec();
}

Answer askWarning(const QString &text, QWidget *owner)
{
    ConfirmBox box(owner);
    prepare(box, QStringLiteral("Warning"), text);
    box.setIcon(QMessageBox::Warning);
    QPushButton *yes = box.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    if (box.closedWithoutAnswer)
        return Answer::None;
    return box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

} // namespace feedback
