// The slot chooser and the editor together: which moments run which
// window's activation, and what a slot button does.

// lib
#include "activation.h"
#include "boxwatcher.h"
#include "charactereditor.h"
#include "enterkeys.h"
#include "gamefolder.h"
#include "paths.h"
#include "savefixture.h"
#include "slotchooser.h"

// Qt
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using app::SlotChooser;
using editor::CharacterEditor;

using namespace fixture;

namespace {

// A catalog whose first line holds the eleven names in 50-byte fields.
QByteArray catalog(const QList<QByteArray> &names)
{
    QByteArray line;
    for (int k = 0; k < 11; ++k) {
        QByteArray field = k < names.size() ? names[k] : QByteArray();
        field.append(QByteArray(50 - field.size(), '\0'));
        line += field;
    }
    return line + "\r\nsecond line\r\n";
}

} // namespace

class TestSlotChooser : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GameFolder> folder;
    std::unique_ptr<CharacterEditor> editorWindow;
    std::unique_ptr<SlotChooser> chooser;

    QString slotPath(int slot) const
    {
        return folder->gamePath(slot < 10 ? QStringLiteral("konung3.sa%1").arg(slot) : QStringLiteral("konung3.saa"));
    }
    void putSave(int slot, int party)
    {
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, party);
        QVERIFY(writeFile(slotPath(slot), bytes));
    }
    QPushButton *slotButton(int slot) const
    {
        return chooser->findChild<QPushButton *>(QStringLiteral("Button%1").arg(slot + 1));
    }
    template <class T = QWidget> T *editor(const QString &name) const { return editorWindow->findChild<T *>(name); }
    QList<bool> slotsEnabled() const
    {
        QList<bool> states;
        for (int slot = 0; slot < 11; ++slot)
            states << slotButton(slot)->isEnabled();
        return states;
    }
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    QWidget *active() const { return platform::WindowActivation::instance().activeWindow(); }

private slots:
    void init()
    {
        folder = std::make_unique<GameFolder>();
        editorWindow = std::make_unique<CharacterEditor>();
        chooser = std::make_unique<SlotChooser>(*editorWindow);
        QVERIFY(writeFile(folder->gamePath(QStringLiteral("konung3.sav")), catalog({"zero", "one"})));
    }
    void cleanup()
    {
        chooser.reset();
        editorWindow.reset();
        folder.reset();
    }

    void firstShowingEnablesAvailableSlots_data()
    {
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<QList<int>>("readOnly");
        QTest::newRow("none") << QList<int>{} << QList<int>{};
        QTest::newRow("only konung3.saa") << QList<int>{10} << QList<int>{};
        QTest::newRow("some") << QList<int>{0, 2, 5, 9} << QList<int>{};
        // Whoever runs the program, root included.
        QTest::newRow("read-only files stay disabled") << QList<int>{1, 3, 10} << QList<int>{3, 10};
    }
    void firstShowingEnablesAvailableSlots()
    {
        QFETCH(QList<int>, present);
        QFETCH(QList<int>, readOnly);
        for (int slot : present)
            putSave(slot, 1);
        for (int slot : readOnly)
            QVERIFY(QFile::setPermissions(slotPath(slot), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QDir(folder->game.path()).mkdir(QStringLiteral("konung3.sa4")); // a directory is no save
        QCOMPARE(slotsEnabled(), QList<bool>(11, false));
        platform::WindowActivation::instance().showWindow(chooser.get());
        QList<bool> expected(11, false);
        for (int slot : present)
            expected[slot] = !readOnly.contains(slot);
        QCOMPARE(slotsEnabled(), expected);
        QVERIFY(!editorWindow->isVisible());
        QVERIFY(editorWindow->saveFileName().isEmpty());
    }

    // The window's texts are drawn without merging in other fonts, so each
    // of their characters must be in the control's own font.
    void everyTextIsInItsOwnFont()
    {
        int texts = 0;
        for (QWidget *control : chooser->findChildren<QWidget *>()) {
            QString text;
            if (auto *button = qobject_cast<QPushButton *>(control))
                text = button->text();
            else if (auto *label = qobject_cast<QLabel *>(control))
                text = label->text();
            if (text.isEmpty())
                continue;
            ++texts;
            const QFontMetrics metrics(control->font());
            for (char32_t letter : text.toUcs4())
                QVERIFY2(metrics.inFontUcs4(letter),
                         qPrintable(QStringLiteral("%1 lacks U+%2 of %3")
                                        .arg(QFontInfo(control->font()).family())
                                        .arg(uint(letter), 4, 16, QLatin1Char('0'))
                                        .arg(control->objectName())));
        }
        QCOMPARE(texts, 13);
    }

    void slotButtonOpensTheEditorOnItsSlot()
    {
        putSave(3, 4);
        QVERIFY(writeFile(folder->gamePath(QStringLiteral("konung3.sav")),
                          catalog({"zero", "one", "two", "\xD2\xF0\xE8 <b>x</b>"})));
        platform::WindowActivation::instance().showWindow(chooser.get());
        BoxWatcher boxes;
        click(slotButton(3));
        QVERIFY(boxes.seen.isEmpty());
        QVERIFY(editorWindow->isVisible());
        QCOMPARE(active(), editorWindow.get());
        QCOMPARE(editorWindow->saveFileName(), QStringLiteral("konung3.sa3"));
        // Windows-1251 decoded, and shown as plain text.
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->text(), QStringLiteral("Три <b>x</b>"));
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->textFormat(), Qt::PlainText);
        QCOMPARE(editor<QRadioButton>(QStringLiteral("RadioButton4"))->isEnabled(), true);
        QCOMPARE(editor<QRadioButton>(QStringLiteral("RadioButton5"))->isEnabled(), false);
    }

    void clickingIntoTheOtherWindowActivatesIt()
    {
        putSave(0, 2);
        platform::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(0));
        QCOMPARE(active(), editorWindow.get());
        click(editor(QStringLiteral("RadioButton2")));
        QCOMPARE(editor<QLabel>(QStringLiteral("Label10"))->text(), QStringLiteral("Боец 2"));

        // A slot file appears; only the chooser's next activation sees it.
        putSave(6, 1);
        QVERIFY(!slotButton(6)->isEnabled());
        click(chooser->findChild<QLabel *>(QStringLiteral("Label8")));
        QCOMPARE(active(), chooser.get());
        QVERIFY(slotButton(6)->isEnabled());

        // Back into the editor: its activation clears the choice.
        click(editor(QStringLiteral("Label9")));
        QCOMPARE(active(), editorWindow.get());
        QVERIFY(!editor<QRadioButton>(QStringLiteral("RadioButton2"))->isChecked());
        QCOMPARE(editor<QLabel>(QStringLiteral("Label10"))->text(), QString());
    }

    void aClickOnADisabledSlotOnlyActivatesTheChooser()
    {
        putSave(0, 1);
        platform::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(0));
        QCOMPARE(active(), editorWindow.get());

        // The file appears while the editor is the active window: the press
        // on its still disabled button runs the chooser's activation, which
        // enables the button, but the click is not the button's.
        putSave(5, 1);
        QVERIFY(!slotButton(5)->isEnabled());
        click(slotButton(5));
        QCOMPARE(active(), chooser.get());
        QVERIFY(slotButton(5)->isEnabled());
        QCOMPARE(editorWindow->saveFileName(), QStringLiteral("konung3.sa0"));
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->text(), QStringLiteral("zero"));

        // Enabled at the next press, it opens its slot.
        click(slotButton(5));
        QCOMPARE(editorWindow->saveFileName(), QStringLiteral("konung3.sa5"));
        QCOMPARE(active(), editorWindow.get());
    }

    void enterOnASlotButtonReachedWithTab_data() { fixture::addEnterKeyRows(); }
    void enterOnASlotButtonReachedWithTab()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        putSave(2, 1);
        putSave(7, 3);
        platform::WindowActivation::instance().showWindow(chooser.get());
        // Tab goes from one enabled slot button to the next.
        slotButton(2)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(slotButton(2), Qt::Key_Tab);
        QCOMPARE(chooser->focusWidget(), slotButton(7));
        QVERIFY(!editorWindow->isVisible());

        QTest::keyClick(chooser->focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(editorWindow->isVisible());
        QCOMPARE(editorWindow->saveFileName(), QStringLiteral("konung3.sa7"));
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->text(), QString());
        QVERIFY(editor<QRadioButton>(QStringLiteral("RadioButton3"))->isEnabled());
        QVERIFY(!editor<QRadioButton>(QStringLiteral("RadioButton4"))->isEnabled());
    }

    void anotherSlotWhileTheEditorIsOpen()
    {
        putSave(1, 6);
        putSave(4, 2);
        QVERIFY(writeFile(folder->gamePath(QStringLiteral("konung3.sav")),
                          catalog({"zero", "one", "two", "three", "four"})));
        platform::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(1));
        click(editor(QStringLiteral("RadioButton6")));
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->text(), QStringLiteral("one"));

        putSave(8, 1); // the chooser's activation on the way enables it
        click(slotButton(4));
        QVERIFY(slotButton(8)->isEnabled());
        QCOMPARE(editorWindow->saveFileName(), QStringLiteral("konung3.sa4"));
        QCOMPARE(active(), editorWindow.get());
        QVERIFY(!editor<QRadioButton>(QStringLiteral("RadioButton6"))->isChecked());
        QVERIFY(editor<QRadioButton>(QStringLiteral("RadioButton2"))->isEnabled());
        QVERIFY(!editor<QRadioButton>(QStringLiteral("RadioButton3"))->isEnabled());
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->text(), QStringLiteral("four"));

        // The same slot again runs the same steps.
        click(editor(QStringLiteral("RadioButton2")));
        click(slotButton(4));
        QVERIFY(!editor<QRadioButton>(QStringLiteral("RadioButton2"))->isChecked());
    }

    void boxesAndOtherProgramsRunNoActivation()
    {
        putSave(0, 2);
        platform::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(0));
        click(editor(QStringLiteral("RadioButton1")));

        // An error box of the editor opens and closes.
        editorWindow->findChild<QLineEdit *>(QStringLiteral("UROVEN"))->setText(QStringLiteral("bad"));
        {
            BoxWatcher boxes;
            click(editor(QStringLiteral("Button1")));
            QCOMPARE(boxes.seen.size(), 1);
        }
        QVERIFY(editor<QRadioButton>(QStringLiteral("RadioButton1"))->isChecked());

        // The user goes to another program and comes back: the toolkit's
        // notices arrive, but the active window did not change.
        editorWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editorWindow.get()));
        QVERIFY(editor<QRadioButton>(QStringLiteral("RadioButton1"))->isChecked());
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(editorWindow.get(), &deactivate);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(editorWindow.get(), &activate);
        // The notices are judged once their burst has been delivered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QVERIFY(editor<QRadioButton>(QStringLiteral("RadioButton1"))->isChecked());
        QCOMPARE(active(), editorWindow.get());
    }

    void failedEditorActivationStillShowsTheName()
    {
        putSave(2, 1);
        QVERIFY(writeFile(folder->gamePath(QStringLiteral("konung3.sav")), catalog({"a", "b", "c"})));
        platform::WindowActivation::instance().showWindow(chooser.get());
        QFile::remove(folder->gamePath(QStringLiteral("konung3.sa2"))); // deleted after the probe
        BoxWatcher boxes;
        click(slotButton(2));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, QStringLiteral("File not found."));
        QVERIFY(editorWindow->isVisible());
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->text(), QStringLiteral("c"));
        QVERIFY(slotButton(2)->isEnabled());
    }

    void missingCatalogKeepsTheTitle()
    {
        QFile::remove(folder->gamePath(QStringLiteral("konung3.sav")));
        putSave(0, 1);
        putSave(1, 1);
        platform::WindowActivation::instance().showWindow(chooser.get());
        BoxWatcher boxes;
        click(slotButton(0));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, QStringLiteral("File not found."));
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Velmora"));
        QVERIFY(editorWindow->isVisible());
        QCOMPARE(editorWindow->saveFileName(), QStringLiteral("konung3.sa0"));
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->text(), QStringLiteral("Label42"));

        QVERIFY(writeFile(folder->gamePath(QStringLiteral("konung3.sav")), catalog({"first", "second"})));
        click(slotButton(0));
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->text(), QStringLiteral("first"));
        QFile::remove(folder->gamePath(QStringLiteral("konung3.sav")));
        click(slotButton(1));
        QCOMPARE(boxes.seen.size(), 2);
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->text(), QStringLiteral("first"));
    }

    void closingTheEditorReactivatesTheChooser()
    {
        putSave(0, 1);
        platform::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(0));
        putSave(7, 1);
        click(editor(QStringLiteral("Button2")));
        QVERIFY(!editorWindow->isVisible());
        QCOMPARE(active(), chooser.get());
        QVERIFY(slotButton(7)->isEnabled());
    }

    void aWindowManagerCloseDoesNotHideTheEditor()
    {
        putSave(0, 1);
        platform::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(0));
        QVERIFY(!editorWindow->close());
        QVERIFY(editorWindow->isVisible());
    }
};

QTEST_MAIN(TestSlotChooser)
#include "tst_slotchooser.moc"
