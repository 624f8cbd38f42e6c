// Answers the program's modal boxes from a test, as a user would, and
// records each box it met. Boxes run their own event loop, so the watcher
// polls for the active modal widget on a timer.
#pragma once

// Qt
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Std
#include <functional>

namespace testsupport {

struct SeenBox
{
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

class BoxWatcher : public QObject
{
public:
    // What to do with the next box: the text of the button to click,
    // "<Escape>", "<Enter>" or "<Close>" (the title bar's close button).
    explicit BoxWatcher(QStringList answers = {})
        : m_answers(std::move(answers))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    QList<SeenBox> seen;
    // Runs when a box is met, before it is answered.
    std::function<void(QMessageBox *)> onBox;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == m_last || !box->isVisible())
            return;
        m_last = box;
        SeenBox s;
        s.title = box->windowTitle();
        s.text = box->text();
        s.format = box->textFormat();
        s.icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            s.buttons << b->text();
        if (box->defaultButton())
            s.defaultButton = box->defaultButton()->text();
        seen << s;
        if (onBox)
            onBox(box);
        const QString answer = m_answers.isEmpty() ? QStringLiteral("<Enter>") : m_answers.takeFirst();
        if (answer == QLatin1String("<Escape>")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (answer == QLatin1String("<Enter>")) {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (answer == QLatin1String("<Close>")) {
            box->close();
        } else {
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == answer) {
                    b->click();
                    return;
                }
            }
            qWarning("BoxWatcher: no button %s; closing with Escape", qPrintable(answer));
            QTest::keyClick(box, Qt::Key_Escape);
        }
    }

    QStringList m_answers;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

} // namespace testsupport
