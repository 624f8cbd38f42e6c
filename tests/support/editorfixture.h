// An editor window with the helpers a test drives it by; in a temporary
// game folder with its own settings folder in place of the executable's as
// EditorFixture, or in the folder a child job is given.
#pragma once

// lib
#include "activation.h"
#include "boxwatcher.h"
#include "charactereditor.h"
#include "gamefolder.h"
#include "savefixture.h"

// Qt
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <memory>

namespace testsupport {

class EditorWindow
{
public:
    EditorWindow()
    {
        form = std::make_unique<editor::CharacterEditor>(backups);
        desktop::WindowActivation::instance().addWindow(&chooser, nullptr);
    }
    ~EditorWindow() { form.reset(); }
    EditorWindow(const EditorWindow &) = delete;
    EditorWindow &operator=(const EditorWindow &) = delete;

    // The run's copies, as the program holds them beside its windows.
    savegame::SaveBackups backups;
    std::unique_ptr<editor::CharacterEditor> form;
    QWidget chooser; // stands in for the slot chooser, the window a slot button is pressed in

    // Shows the editor for the file, as a slot button does; its activation
    // runs inside. The button was pressed in the other window, so the
    // editor's activation runs also when it was open already.
    void open(const QString &saveFile)
    {
        desktop::WindowActivation::instance().showWindow(&chooser);
        form->setSaveFileName(saveFile);
        desktop::WindowActivation::instance().showWindow(form.get());
    }

    template <class T = QWidget> T *w(const char *name) const
    {
        T *found = form->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QLineEdit *edit(const char *name) const { return w<QLineEdit>(name); }
    QRadioButton *member(int k) const
    {
        return w<QRadioButton>(("RadioButton" + QByteArray::number(k + 1)).constData());
    }
    QList<QLineEdit *> items() const
    {
        return {edit("Edit1"), edit("Edit2"), edit("Edit3"), edit("Edit35"), edit("Edit36")};
    }
    QList<bool> membersEnabled() const
    {
        QList<bool> states;
        for (int k = 0; k < 6; ++k)
            states << member(k)->isEnabled();
        return states;
    }
    // The member buttons of a party of n.
    static QList<bool> firstEnabled(int n)
    {
        QList<bool> states;
        for (int k = 0; k < 6; ++k)
            states << (k < n);
        return states;
    }
    QList<bool> itemsEnabled() const
    {
        QList<bool> states;
        for (QLineEdit *e : items())
            states << e->isEnabled();
        return states;
    }
    // What the item box does now, by the setting the activation read, as
    // the player finds it out: "asks" where ticking it asks for the warning
    // (answered No), "locks" where unticking it locks the item edits,
    // "unlocks" where ticking unlocks them unasked, else "nothing", the box
    // ticked and unticked again (or the other way round). No other
    // BoxWatcher may be answering meanwhile.
    QString itemBoxEffect() const
    {
        QCheckBox *box = w<QCheckBox>("CheckBox1");
        for (int i = 0; i < 2; ++i) {
            const bool ticking = !box->isChecked();
            const QList<bool> before = itemsEnabled();
            testsupport::BoxWatcher no(QStringList{QStringLiteral("No")});
            click(box);
            if (!no.seen.isEmpty())
                return QStringLiteral("asks");
            if (itemsEnabled() != before)
                return ticking ? QStringLiteral("unlocks") : QStringLiteral("locks");
        }
        return QStringLiteral("nothing");
    }
    // Types into every value edit a number that differs from the member's
    // field in `bytes` in every bit that `by` sets; returns `bytes` as a
    // save of those numbers leaves them, so that each write shows.
    QByteArray typeNewValues(const QByteArray &bytes, int member, int by = 0x5A) const
    {
        QByteArray after = bytes;
        for (const testsupport::Field &field : testsupport::Fields) {
            const int value = testsupport::valueAt(bytes, member, field) ^ (field.bits == 16 ? by << 8 | by : by);
            edit(field.edit)->setText(QString::number(value));
            testsupport::putValue(after, member, field, value);
        }
        return after;
    }
    // A key typed into the editor's control that has the keyboard focus.
    void pressKey(int key, int modifiers = Qt::NoModifier) const
    {
        QWidget *target = form->focusWidget();
        QVERIFY2(target, "no control of the editor has the focus");
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }
    // A user's click on a control.
    void click(QWidget *control) const { QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center()); }
};

// The game folder first, so that the window is made in it and goes before it.
class EditorFixture : public GameFolder, public EditorWindow
{
public:
    // Writes a save file into the game folder; returns its name.
    QString saveWith(const QString &name, const QByteArray &bytes) const
    {
        if (!testsupport::writeFile(gamePath(name), bytes))
            qFatal("cannot write fixture %s", qPrintable(name));
        return name;
    }
};

} // namespace testsupport
