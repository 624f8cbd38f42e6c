// The slot chooser and the editor together: which moments run which
// window's activation, and what a slot button does; the hints that name
// the saves and the game folder, and the context menus that restore a copy
// and choose another game folder.

// lib
#include "activation.h"
#include "backupfolders.h"
#include "boxwatcher.h"
#include "charactereditor.h"
#include "codepage.h"
#include "copylist.h"
#include "enterkeys.h"
#include "gamefolder.h"
#include "paths.h"
#include "savefixture.h"
#include "slotchooser.h"
#include "translations.h"

// Qt
#include <QAccessible>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// Std
#include <string_view>

// POSIX
#include <iconv.h>
#include <sys/stat.h>

using app::SlotChooser;
using editor::CharacterEditor;

using namespace testsupport;

namespace {

// A catalog whose first line holds the eleven names in 50-byte fields.
QByteArray catalog(const QList<QByteArray> &names)
{
    // Names must be at most 50 bytes long. Slots without a name get a field of zero bytes, so the
    // line has 550 bytes however many names are passed.
    QByteArray line;
    for (int k = 0; k < 11; ++k) {
        QByteArray field = k < names.size() ? names[k] : QByteArray();
        // "zero" is followed by 46 zero bytes here. The padding keeps name k at byte 50 * k:
        // "one", the second name, starts at byte 50.
        field.append(QByteArray(50 - field.size(), '\0'));
        line += field;
    }
    // The second line is there so that a reader has to stop at the first line break and not take
    // the rest of the file for names.
    return line + "\r\nsecond line\r\n";
}

// 2026-12-14 06:30:12 UTC.
constexpr qint64 SavedAt = 1797229812;

bool setModified(const QString &path, qint64 seconds)
{
    QFile file(path);
    // setFileTime() needs an open file, and ReadWrite opens it without cutting off its contents,
    // so a save can be dated after it was written.
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime::fromSecsSinceEpoch(seconds), QFileDevice::FileModificationTime);
}

QString spoken(QWidget *control, QAccessible::Text text)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(text) : QStringLiteral("<none>");
}

// Answers the context menu and then the dialog it leads to, as a user
// would, and records the menu's items ("-" before a disabled one) and the
// rows of a list of copies.
class MenuWatcher : public QObject
{
public:
    // The item to choose ("" closes the menu with Escape); then Return or
    // Escape for a list of copies, or a folder to choose in a folder
    // dialog ("" cancels it).
    MenuWatcher(QString item, QString answer = {})
        : m_item(std::move(item))
        , m_answer(std::move(answer))
    {
        // The menu and the dialogs run event loops of their own and hold up the test inside
        // sendEvent() or keyClick(). The timer goes on firing in those loops, so a watcher has to
        // exist before the event that opens the menu.
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    QStringList items;
    // The item current when the menu had been shown a moment.
    QString activeItem;
    // Each row of a list of copies, its columns joined by " | "; what a
    // screen reader is told of each row's cells, likewise.
    QStringList copies;
    QStringList spokenCopies;
    // The row current, and the one selected, -1 for none.
    int currentCopy = -1;
    int selectedCopy = -1;
    QString listName;
    bool sawFolderDialog = false;
    // What the folder dialog told of the folders it cannot show: its note
    // as shown (empty where none showed within the dialog) and as a screen
    // reader hears the dialog.
    QString folderNote;
    QString folderDialogDescription;

private:
    void poll()
    {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && items.isEmpty()) {
            // A poll more, for what the menu does once it is shown.
            if (!m_menuSeen) {
                m_menuSeen = true;
                return;
            }
            activeItem = menu->activeAction() ? menu->activeAction()->text() : QString();
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                items << (action->isEnabled() ? QString() : QStringLiteral("-")) + action->text();
                if (action->text() == m_item)
                    chosen = action;
            }
            if (chosen)
                menu->setActiveAction(chosen);
            QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *list = qobject_cast<app::CopyList *>(modal); list && list->isVisible() && copies.isEmpty()) {
            auto *tree = list->findChild<QTreeWidget *>();
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tree);
            QAccessibleTableInterface *table = face ? face->tableInterface() : nullptr;
            for (int row = 0; row < tree->topLevelItemCount(); ++row) {
                QStringList columns;
                QStringList spokenColumns;
                for (int column = 0; column < tree->columnCount(); ++column) {
                    columns << tree->topLevelItem(row)->text(column);
                    QAccessibleInterface *cell = table ? table->cellAt(row, column) : nullptr;
                    spokenColumns << (cell ? cell->text(QAccessible::Name) : QStringLiteral("<none>"));
                }
                copies << columns.join(QStringLiteral(" | "));
                spokenCopies << spokenColumns.join(QStringLiteral(" | "));
            }
            currentCopy = tree->indexOfTopLevelItem(tree->currentItem());
            const QList<QTreeWidgetItem *> selected = tree->selectedItems();
            selectedCopy = selected.size() == 1 ? tree->indexOfTopLevelItem(selected.front()) : -1;
            listName = face ? face->text(QAccessible::Name) : QString();
            QTest::keyClick(tree, m_answer == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal);
                   dialog && dialog->isVisible() && !sawFolderDialog) {
            sawFolderDialog = true;
            if (const auto *note = dialog->findChild<QLabel *>(QStringLiteral("FolderNote")); note && note->isVisible()
                && dialog->rect().contains(QRect(note->mapTo(dialog, QPoint()), note->size())))
                folderNote = note->text();
            folderDialogDescription = dialog->accessibleDescription();
            if (m_answer.isEmpty()) {
                dialog->reject();
            } else {
                dialog->setDirectory(m_answer);
                static_cast<QDialog *>(dialog)->accept();
            }
        }
    }

    QString m_item;
    QString m_answer;
    QTimer m_timer;
    bool m_menuSeen = false;
};

// What a copy in a list of copies holds against its slot file.
enum class CopyHolds { Same, GoldAndLevel, OutsideFields, Longer, OneByteShort, PartyOfThree };

struct SeededCopy
{
    QString time; // its name's, after the slot file's name and a dot
    CopyHolds holds;
};

} // namespace

Q_DECLARE_METATYPE(SeededCopy)

class TestSlotChooser : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GameFolder> folder;
    savegame::SaveBackups backups;
    std::unique_ptr<CharacterEditor> editorWindow;
    // The chooser is built on a reference to the editor, so the editor has to be made before it
    // and outlive it. The order of these members gives that even without cleanup().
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
    QWidget *active() const { return desktop::WindowActivation::instance().activeWindow(); }

private slots:
    void init()
    {
        folder = std::make_unique<GameFolder>();
        editorWindow = std::make_unique<CharacterEditor>(backups);
        chooser = std::make_unique<SlotChooser>(backups, *editorWindow);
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
        desktop::WindowActivation::instance().showWindow(chooser.get());
        QList<bool> expected(11, false);
        for (int slot : present)
            expected[slot] = !readOnly.contains(slot);
        QCOMPARE(slotsEnabled(), expected);
        QVERIFY(!editorWindow->isVisible());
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
            // toUcs4() gives whole code points, so a character that takes two UTF-16 units is
            // looked up once and not as two halves.
            for (char32_t letter : text.toUcs4())
                QVERIFY2(metrics.inFontUcs4(letter),
                         qPrintable(QStringLiteral("%1 lacks U+%2 of %3")
                                        .arg(QFontInfo(control->font()).family())
                                        .arg(uint(letter), 4, 16, QLatin1Char('0'))
                                        .arg(control->objectName())));
        }
        // The count keeps the test from passing without having looked at anything. Eleven of the
        // texts are the slot buttons'; adding a button or label with a text means raising it.
        QCOMPARE(texts, 13);
    }

    void slotButtonOpensTheEditorOnItsSlot()
    {
        putSave(3, 4);
        QVERIFY(writeFile(folder->gamePath(QStringLiteral("konung3.sav")),
                          catalog({"zero", "one", "two", "\xD2\xF0\xE8 <b>x</b>"})));
        desktop::WindowActivation::instance().showWindow(chooser.get());
        BoxWatcher boxes;
        click(slotButton(3));
        QVERIFY(boxes.seen.isEmpty());
        QVERIFY(editorWindow->isVisible());
        QCOMPARE(active(), editorWindow.get());
        // Windows-1251 decoded, and shown as plain text.
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->text(), QStringLiteral("Три <b>x</b>"));
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->textFormat(), Qt::PlainText);
        QCOMPARE(editor<QRadioButton>(QStringLiteral("RadioButton4"))->isEnabled(), true);
        QCOMPARE(editor<QRadioButton>(QStringLiteral("RadioButton5"))->isEnabled(), false);
    }

    void clickingIntoTheOtherWindowActivatesIt()
    {
        putSave(0, 2);
        desktop::WindowActivation::instance().showWindow(chooser.get());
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
        desktop::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(0));
        QCOMPARE(active(), editorWindow.get());

        // The file appears while the editor is the active window: the press
        // on its still disabled button runs the chooser's activation, which
        // enables the button, but the click is not the button's.
        putSave(5, 3);
        QVERIFY(!slotButton(5)->isEnabled());
        click(slotButton(5));
        QCOMPARE(active(), chooser.get());
        QVERIFY(slotButton(5)->isEnabled());
        // The editor still offers the party of one of konung3.sa0.
        QVERIFY(!editor<QRadioButton>(QStringLiteral("RadioButton2"))->isEnabled());
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->text(), QStringLiteral("zero"));

        // Enabled at the next press, it opens its slot: a party of three.
        click(slotButton(5));
        QVERIFY(editor<QRadioButton>(QStringLiteral("RadioButton3"))->isEnabled());
        QVERIFY(!editor<QRadioButton>(QStringLiteral("RadioButton4"))->isEnabled());
        QCOMPARE(active(), editorWindow.get());
    }

    void enterOnASlotButtonReachedWithTab_data() { testsupport::addEnterKeyRows(); }
    void enterOnASlotButtonReachedWithTab()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        putSave(2, 1);
        putSave(7, 3);
        desktop::WindowActivation::instance().showWindow(chooser.get());
        // Tab goes from one enabled slot button to the next.
        slotButton(2)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(slotButton(2), Qt::Key_Tab);
        QCOMPARE(chooser->focusWidget(), slotButton(7));
        QVERIFY(!editorWindow->isVisible());

        QTest::keyClick(chooser->focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(editorWindow->isVisible());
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
        desktop::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(1));
        click(editor(QStringLiteral("RadioButton6")));
        QCOMPARE(editor<QLabel>(QStringLiteral("Label42"))->text(), QStringLiteral("one"));

        putSave(8, 1); // the chooser's activation on the way enables it
        click(slotButton(4));
        QVERIFY(slotButton(8)->isEnabled());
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
        desktop::WindowActivation::instance().showWindow(chooser.get());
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
        desktop::WindowActivation::instance().showWindow(chooser.get());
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
        putSave(1, 2);
        desktop::WindowActivation::instance().showWindow(chooser.get());
        BoxWatcher boxes;
        click(slotButton(0));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, QStringLiteral("File not found."));
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Velmora"));
        QVERIFY(editorWindow->isVisible());
        // The party of one of konung3.sa0.
        QVERIFY(editor<QRadioButton>(QStringLiteral("RadioButton1"))->isEnabled());
        QVERIFY(!editor<QRadioButton>(QStringLiteral("RadioButton2"))->isEnabled());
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
        desktop::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(0));
        putSave(7, 1);
        click(editor(QStringLiteral("Button2")));
        QVERIFY(!editorWindow->isVisible());
        QCOMPARE(active(), chooser.get());
        QVERIFY(slotButton(7)->isEnabled());
    }

    // The time in the run's way of writing one (tst_translations).
    void hintsNameTheSaveAndTheFolder()
    {
        putSave(1, 1);
        putSave(2, 1);
        putSave(10, 1);
        QVERIFY(writeFile(folder->gamePath(QStringLiteral("konung3.sav")),
                          catalog({"zero", "\xDD\xEB\xFC\xF4\xFB", "", "three"})));
        for (int slot : {1, 2, 10})
            QVERIFY(setModified(slotPath(slot), SavedAt + slot));

        desktop::WindowActivation::instance().showWindow(chooser.get());
        const auto time
            = [&](int slot) { return language::dateTimeText(QDateTime::fromSecsSinceEpoch(SavedAt + slot)); };
        // Windows-1251 names, the file's time in the run's format; no
        // name, no line for it; a slot not offered has no hint.
        const QStringList expected{QString(), QStringLiteral("Эльфы\n") + time(1),
                                   time(2),   QString(),
                                   QString(), QString(),
                                   QString(), QString(),
                                   QString(), QString(),
                                   time(10)};
        for (int slot = 0; slot < 11; ++slot) {
            QCOMPARE(slotButton(slot)->toolTip(), expected[slot]);
            QCOMPARE(spoken(slotButton(slot), QAccessible::Description), expected[slot]);
            QCOMPARE(slotButton(slot)->text(), slot < 10 ? QStringLiteral("konung3.sa%1").arg(slot) : "konung3.saa");
        }
        const QString named = QStringLiteral("Папка игры: ") + QDir::currentPath();
        QCOMPARE(chooser->toolTip(), named);
        QCOMPARE(spoken(chooser.get(), QAccessible::Description), named);
    }

    // Without a catalog the hints give the times, and nothing is reported.
    void hintsWithoutACatalog()
    {
        QFile::remove(folder->gamePath(QStringLiteral("konung3.sav")));
        putSave(4, 1);
        QVERIFY(setModified(slotPath(4), SavedAt));
        BoxWatcher boxes;
        desktop::WindowActivation::instance().showWindow(chooser.get());
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(slotButton(4)->toolTip(), language::dateTimeText(QDateTime::fromSecsSinceEpoch(SavedAt)));
    }

    // Every byte of the game's code page against the C library's converter.
    void catalogCodePageEveryByte()
    {
        const iconv_t converter = ::iconv_open("UTF-8", "CP1251");
        // iconv_open() reports failure with the value -1 cast to its handle type, not with a null
        // pointer.
        QVERIFY(converter != reinterpret_cast<iconv_t>(-1));
        for (int byte = 0; byte < 256; ++byte) {
            char in = static_cast<char>(byte);
            char out[8] = {};
            char *from = &in;
            char *to = out;
            std::size_t left = 1;
            std::size_t room = sizeof out;
            // One byte is converted per round. For a byte without a character in the code page
            // iconv() returns -1, and the replacement character U+FFFD is expected instead.
            const bool assigned = ::iconv(converter, &from, &left, &to, &room) != static_cast<std::size_t>(-1);
            // iconv() moves `to` past what it wrote, so to - out is the length in UTF-8: one byte
            // for a Latin letter, two for a Cyrillic one.
            const QString expected = assigned ? QString::fromUtf8(out, to - out) : QString(QChar(0xFFFD));
            // The length is given explicitly, so that byte 0 counts as a character and does not
            // end the text.
            QCOMPARE(app::fromWindows1251(std::string_view(&in, 1)), expected);
        }
        ::iconv_close(converter);
        QCOMPARE(app::fromWindows1251("\xD2\xF0\xE8 x\xB8\xB9"), QStringLiteral("Три xё№"));
    }

    void contextMenus_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("target"); // a slot, or -1 for the background
        QTest::addColumn<bool>("withCopy");
        QTest::addColumn<QStringList>("items");
        // Opened by a key, the first item it offers is current, as a
        // screen reader then speaks it; under the pointer none is.
        QTest::addColumn<QString>("current");
        const QString restore = QStringLiteral("Восстановить копию…");
        const QString folderItem = QStringLiteral("Выбрать папку игры…");
        const QStringList slotItems{restore, folderItem};
        QTest::newRow("right-click on a slot button") << "mouse" << 1 << true << slotItems << "";
        QTest::newRow("Menu key on the focused slot button") << "menu key" << 1 << true << slotItems << restore;
        QTest::newRow("Shift+F10 on the focused slot button") << "shift+F10" << 1 << true << slotItems << restore;
        QTest::newRow("a slot without copies") << "mouse" << 1 << false << QStringList{"-" + restore, folderItem} << "";
        QTest::newRow("Shift+F10 on a slot without copies")
            << "shift+F10" << 1 << false << QStringList{"-" + restore, folderItem} << folderItem;
        QTest::newRow("right-click on a disabled slot button") << "mouse" << 3 << true << QStringList{folderItem} << "";
        QTest::newRow("right-click on the background") << "mouse" << -1 << true << QStringList{folderItem} << "";
        QTest::newRow("Shift+F10 with no slot offered")
            << "shift+F10" << -1 << true << QStringList{folderItem} << folderItem;
    }
    void contextMenus()
    {
        QFETCH(QString, how);
        QFETCH(int, target);
        QFETCH(bool, withCopy);
        QFETCH(QStringList, items);
        QFETCH(QString, current);
        if (target >= 0 || how == QLatin1String("mouse"))
            putSave(1, 1);
        if (withCopy) {
            QVERIFY(QDir().mkpath(folder->gamePath(testsupport::BackupFolderName)));
            QVERIFY(writeFile(folder->gamePath(testsupport::BackupFolderName + "/konung3.sa1.2026-12-01_08-00-00"),
                              saveBytes()));
        }
        desktop::WindowActivation::instance().showWindow(chooser.get());
        QWidget *at = target >= 0 ? static_cast<QWidget *>(slotButton(target)) : chooser.get();
        if (target >= 0 && at->isEnabled())
            at->setFocus();

        MenuWatcher watcher(QString{});
        if (how == QLatin1String("shift+F10")) {
            QTest::keyClick(target >= 0 ? at : chooser.get(), Qt::Key_F10, Qt::ShiftModifier);
        } else {
            const QPoint point = target >= 0 ? at->rect().center() : QPoint(5, 5);
            QContextMenuEvent event(how == QLatin1String("mouse") ? QContextMenuEvent::Mouse
                                                                  : QContextMenuEvent::Keyboard,
                                    point, at->mapToGlobal(point));
            QApplication::sendEvent(at, &event);
        }
        QCOMPARE(watcher.items, items);
        QCOMPARE(watcher.activeItem, current);
        QVERIFY(!editorWindow->isVisible());
    }

    void restoreFromTheMenu_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("restored");
        QTest::newRow("Return restores the newest") << "Return" << true;
        QTest::newRow("Escape changes nothing") << "Escape" << false;
    }
    // The editor shows the slot while its copy is put back: it shows the
    // member anew from the file and says so, without an activation, which
    // would apply the setting stored meanwhile.
    void restoreFromTheMenu()
    {
        QFETCH(QString, answer);
        QFETCH(bool, restored);
        putSave(1, 3);
        const QByteArray held = readFile(slotPath(1));
        QByteArray older = held;
        putByte(older, base(2) + field("UROVEN").offset, 77);
        QByteArray oldest = held;
        putByte(oldest, base(2) + field("UROVEN").offset, 11);
        const QString copies = folder->gamePath(testsupport::BackupFolderName);
        QVERIFY(QDir().mkpath(copies));
        QVERIFY(writeFile(copies + "/konung3.sa1.2026-12-01_08-00-00", oldest));
        QVERIFY(writeFile(copies + "/konung3.sa1.2026-12-02_08-00-00", older));

        desktop::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(1));
        click(editor(QStringLiteral("RadioButton3")));
        const QString shown = editor<QLineEdit>(QStringLiteral("UROVEN"))->text();
        editor<QLineEdit>(QStringLiteral("ZOLOTO"))->setText(QStringLiteral("typed"));
        QVERIFY(!editor<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked());
        QVERIFY(writeFile(folder->settingsPath(), "[param]\ncb1=1\n"));

        MenuWatcher watcher(QStringLiteral("Восстановить копию…"), answer);
        BoxWatcher boxes;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), slotButton(1)->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(slotButton(1), &event);
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(watcher.copies.size(), 2);
        QCOMPARE(watcher.currentCopy, 0);
        QCOMPARE(readFile(slotPath(1)), restored ? older : held);
        const QStringList made = QDir(copies).entryList(QDir::Files, QDir::Name);
        QCOMPARE(made.size(), restored ? 3 : 2);
        if (restored)
            QCOMPARE(readFile(copies + QLatin1Char('/') + made.last()), held);
        QVERIFY(editor<QRadioButton>(QStringLiteral("RadioButton3"))->isChecked());
        QCOMPARE(editor<QLineEdit>(QStringLiteral("UROVEN"))->text(), restored ? QStringLiteral("77") : shown);
        QCOMPARE(editor<QLineEdit>(QStringLiteral("ZOLOTO"))->text() == QLatin1String("typed"), !restored);
        QVERIFY(!editor<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked());
        const auto *status = editorWindow->findChild<QLabel *>(QStringLiteral("SaveStatus"));
        QCOMPARE(status && status->isVisible() ? status->text() : QString(),
                 restored ? QStringLiteral("Показанные значения заменены значениями восстановленной копии.")
                          : QStringLiteral("Не сохранено: золото"));
        // Done, and where the file as it was went, to the eye and to a
        // screen reader as a notification.
        auto *notice = chooser->findChild<QLabel *>(QStringLiteral("SaveNotice"));
        QCOMPARE(notice && notice->isVisible(), restored);
        if (restored) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(notice);
            QVERIFY(face);
            QCOMPARE(face->role(), QAccessible::Notification);
            QCOMPARE(face->text(QAccessible::Name),
                     QStringLiteral("konung3.sa1 восстановлен. Файл в прежнем виде — в папке ")
                         + testsupport::BackupFolderName);
            QVERIFY(QRect(QPoint(0, 0), chooser->size()).contains(notice->geometry()));
            for (QPushButton *button : chooser->findChildren<QPushButton *>())
                QVERIFY2(!notice->geometry().intersects(button->geometry()), qPrintable(button->objectName()));
        }
    }

    void copiesToldApart_data()
    {
        QTest::addColumn<QList<SeededCopy>>("seeded");
        QTest::addColumn<QStringList>("rows"); // time | how it differs
        QTest::addColumn<int>("selected");
        const auto at = [](int month, int day) {
            return language::dateTimeText(QDateTime(QDate(2026, month, day), QTime(8, 0, 0)));
        };
        const QString same = QStringLiteral("То же, что в konung3.sa1 сейчас");
        const QString rest = QStringLiteral("Все поля как сейчас; отличается остальная часть сохранения");
        QTest::newRow("by member, field and value")
            << QList<SeededCopy>{{"2026-12-01_08-00-00", CopyHolds::Same},
                                 {"2026-12-02_08-00-00", CopyHolds::GoldAndLevel}}
            << QStringList{at(12, 2) + " | Герой: золото 1300, сейчас 2222; Боец 2: уров. 21, сейчас 22",
                           at(12, 1) + " | " + same}
            << 0;
        QTest::newRow("bytes beyond the fields, a length")
            << QList<SeededCopy>{{"2026-11-30_08-00-00", CopyHolds::OutsideFields},
                                 {"2026-11-29_08-00-00", CopyHolds::Longer}}
            << QStringList{at(11, 30) + " | " + rest, at(11, 29) + " | " + rest + "; 1142039 байт, сейчас 1142038"}
            << 0;
        QTest::newRow("a party of another size") << QList<SeededCopy>{{"2026-11-28_08-00-00", CopyHolds::PartyOfThree}}
                                                 << QStringList{at(11, 28) + " | Отряд из 3, сейчас 2"} << 0;
        // One byte short of the second member's fields: nothing to put back.
        QTest::newRow("a copy too short for the party")
            << QList<SeededCopy>{{"2026-11-27_08-00-00", CopyHolds::OneByteShort},
                                 {"2026-11-26_08-00-00", CopyHolds::Same}}
            << QStringList{at(11, 26) + " | " + same} << 0;
        // A clock once set ahead, and a name no clock gives: after the
        // others, and never chosen for the player.
        QTest::newRow("later and impossible times after the others")
            << QList<SeededCopy>{{"2099-01-01_00-00-00", CopyHolds::Same},
                                 {"2026-13-45_25-61-61", CopyHolds::Same},
                                 {"2026-12-01_08-00-00", CopyHolds::GoldAndLevel}}
            << QStringList{at(12, 1) + " | Герой: золото 1300, сейчас 2222; Боец 2: уров. 21, сейчас 22",
                           language::dateTimeText(QDateTime(QDate(2099, 1, 1), QTime(0, 0, 0)))
                               + " (позже, чем сейчас) | " + same,
                           "2026-13-45 25:61:61 (такого времени нет) | " + same}
            << 0;
        QTest::newRow("only a later time")
            << QList<SeededCopy>{{"2099-01-01_00-00-00", CopyHolds::GoldAndLevel}}
            << QStringList{language::dateTimeText(QDateTime(QDate(2099, 1, 1), QTime(0, 0, 0)))
                           + " (позже, чем сейчас) | Герой: золото 1300, сейчас 2222; "
                             "Боец 2: уров. 21, сейчас 22"}
            << -1;
    }
    // Each row says how its copy differs from the slot file now, to the
    // eye and to a screen reader, which also hears the question.
    void copiesToldApart()
    {
        QFETCH(QList<SeededCopy>, seeded);
        QFETCH(QStringList, rows);
        QFETCH(int, selected);
        QByteArray now = saveBytes();
        putByte(now, 285805, 2);
        putWord(now, 1136790, 2222);            // the hero's gold
        putByte(now, 1136790 + 1024 + 123, 22); // fighter 2's level
        QVERIFY(writeFile(slotPath(1), now));
        const QString copies = folder->gamePath(testsupport::BackupFolderName);
        QVERIFY(QDir().mkpath(copies));
        for (const SeededCopy &copy : seeded) {
            QByteArray bytes = now;
            switch (copy.holds) {
            case CopyHolds::Same: break;
            case CopyHolds::GoldAndLevel:
                putWord(bytes, 1136790, 1300);
                putByte(bytes, 1136790 + 1024 + 123, 21);
                break;
            case CopyHolds::OutsideFields: putByte(bytes, 1000, byteAt(bytes, 1000) ^ 1); break;
            case CopyHolds::Longer:
                putByte(bytes, 1000, byteAt(bytes, 1000) ^ 1);
                bytes.append('\0');
                break;
            case CopyHolds::OneByteShort: bytes.truncate(1137941); break;
            case CopyHolds::PartyOfThree: putByte(bytes, 285805, 3); break;
            }
            QVERIFY(writeFile(copies + "/konung3.sa1." + copy.time, bytes));
        }

        desktop::WindowActivation::instance().showWindow(chooser.get());
        MenuWatcher watcher(QStringLiteral("Восстановить копию…"), QStringLiteral("Escape"));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), slotButton(1)->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(slotButton(1), &event);
        QStringList expected;
        for (const QString &row : rows)
            expected << row + " | " + testsupport::BackupFolderName;
        QCOMPARE(watcher.copies, expected);
        QCOMPARE(watcher.spokenCopies, expected);
        QCOMPARE(watcher.selectedCopy, selected);
        QVERIFY2(watcher.listName.startsWith(QStringLiteral("Какую копию вернуть в konung3.sa1?")),
                 qPrintable(watcher.listName));
        QCOMPARE(readFile(slotPath(1)), now);
    }

    // The run's copy before the first save holds the file before the run;
    // the restore replaced it since, so the next save copies again.
    void aSaveAfterARestoreCopiesAgain()
    {
        putSave(1, 3);
        const QString copies = folder->gamePath(testsupport::BackupFolderName);
        desktop::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(1));
        click(editor(QStringLiteral("RadioButton1")));
        editor<QLineEdit>(QStringLiteral("UROVEN"))->setText(QStringLiteral("21"));
        click(editor(QStringLiteral("Button1")));
        QCOMPARE(QDir(copies).entryList(QDir::Files).size(), 1);
        {
            MenuWatcher watcher(QStringLiteral("Восстановить копию…"), QStringLiteral("Return"));
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), slotButton(1)->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(slotButton(1), &event);
            QCOMPARE(watcher.copies.size(), 1);
        }
        const QByteArray restored = readFile(slotPath(1));
        QCOMPARE(QDir(copies).entryList(QDir::Files).size(), 2);
        // The run holds no copy of the file as the restore left it.
        QVERIFY(!backups.copyOf("konung3.sa1"));

        click(editor(QStringLiteral("RadioButton1")));
        editor<QLineEdit>(QStringLiteral("UROVEN"))->setText(QStringLiteral("22"));
        BoxWatcher boxes;
        click(editor(QStringLiteral("Button1")));
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(byteAt(readFile(slotPath(1)), base(0) + field("UROVEN").offset), 22);
        const QStringList made = QDir(copies).entryList(QDir::Files, QDir::Name);
        QCOMPARE(made.size(), 3);
        bool kept = false;
        for (const QString &name : made)
            kept = kept || readFile(copies + QLatin1Char('/') + name) == restored;
        QVERIFY2(kept, "no copy holds the file as the restore left it");
    }

    // What the folder dialog's note rests on: Qt's listings leave out a
    // name that is not UTF-8, and its text cannot hold one, so neither
    // browsing nor typing reaches such a folder. Should a Qt list them, the
    // note is to change.
    void aFolderNamedInNoUtf8IsNotListed()
    {
        QTemporaryDir games;
        const QByteArray latin1 = QFile::encodeName(games.path()) + "/k\xF6nung";
        QVERIFY(::mkdir(latin1.constData(), 0700) == 0);
        QVERIFY(QDir(games.path()).mkdir(QStringLiteral("konung")));
        QCOMPARE(QDir(games.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"konung"});
        QVERIFY(QFile::encodeName(QFile::decodeName(latin1)) != latin1);
    }

    // Cancelled, nothing changes; chosen, the chooser offers that folder's
    // slots alone, the editor, which showed the other's, closes, and the
    // run's copies stand for no slot name any more.
    void chooseTheGameFolderFromTheMenu()
    {
        putSave(0, 1);
        putSave(1, 1);
        QTemporaryDir other;
        QVERIFY(writeFile(other.filePath(QStringLiteral("konung3.sa5")), saveBytes()));
        desktop::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(0));
        QVERIFY(editorWindow->isVisible());
        click(editor(QStringLiteral("RadioButton1")));
        editor<QLineEdit>(QStringLiteral("UROVEN"))->setText(QStringLiteral("21"));
        click(editor(QStringLiteral("Button1")));
        QVERIFY(backups.copyOf("konung3.sa0"));
        const QString before = QDir::currentPath();
        {
            MenuWatcher watcher(QStringLiteral("Выбрать папку игры…"));
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), chooser->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(chooser.get(), &event);
            QVERIFY(watcher.sawFolderDialog);
            // Qt lists no folder whose name is not UTF-8, and the dialog
            // says so, to the eye and to a screen reader.
            const QString note = QStringLiteral("Папки, имена которых не в UTF-8, здесь не показаны: чтобы открыть "
                                                "такую, укажите её путь в командной строке (velmora ПАПКА).");
            QCOMPARE(watcher.folderNote, note);
            QCOMPARE(watcher.folderDialogDescription, note);
        }
        QCOMPARE(QDir::currentPath(), before);
        QVERIFY(editorWindow->isVisible());

        MenuWatcher watcher(QStringLiteral("Выбрать папку игры…"), other.path());
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), chooser->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(chooser.get(), &event);
        QVERIFY(watcher.sawFolderDialog);
        const bool entered = QDir::currentPath() == QFileInfo(other.path()).canonicalFilePath();
        QDir::setCurrent(before);
        QVERIFY(entered);
        QList<bool> expected(11, false);
        expected[5] = true;
        QCOMPARE(slotsEnabled(), expected);
        QVERIFY(!editorWindow->isVisible());
        QVERIFY(!backups.copyOf("konung3.sa0"));
        QCOMPARE(chooser->toolTip(), QStringLiteral("Папка игры: ") + QFileInfo(other.path()).canonicalFilePath());
        QVERIFY(readFile(folder->settingsPath()).contains("last-game-folder="));
    }

    void aWindowManagerCloseDoesNotHideTheEditor()
    {
        putSave(0, 1);
        desktop::WindowActivation::instance().showWindow(chooser.get());
        click(slotButton(0));
        QVERIFY(!editorWindow->close());
        QVERIFY(editorWindow->isVisible());
    }
};

// These tests show and click real widgets, so they need the main that sets up a full QApplication.
QTEST_MAIN(TestSlotChooser)
#include "tst_slotchooser.moc"
