// The character editor against save files built at literal offsets: its
// activation, showing a member and saving one.

// lib
#include "boxwatcher.h"
#include "editorfixture.h"
#include "enterkeys.h"
#include "savefixture.h"

// Qt
#include <QAccessible>
#include <QTest>
#include <QToolTip>

using namespace testsupport;

// Drives the editor window through the fixture as a player would and compares its edits, labels,
// boxes and files with expected values. A typical test builds the bytes of a save, writes them
// under a game file name, opens the editor on it, clicks a member and then reads the widgets or
// presses the save button and reads the file back. Member records lie 1024 bytes apart from offset
// 1136790, and the literal offsets here rest on that. A BoxWatcher has to exist before the action
// whose message boxes it is to record. Order matters within a test: settings are written before
// the activation that should read them.
class TestEditor : public QObject
{
    Q_OBJECT

private:
    // The fixture holds the window and the paths of the game and settings files; the tests reach
    // all of them through it.
    std::unique_ptr<EditorFixture> f;

    // The returned name is what open and gamePath take, so a test can write a file, open it and
    // read it back by the same string.
    QString saveWith(const QString &name, const QByteArray &bytes) { return f->saveWith(name, bytes); }
    QString saveWithParty(int party, const QString &name = QStringLiteral("konung3.sa0"))
    {
        QByteArray bytes = saveBytes();
        // The party size is a single byte, so values from 0 to 255 can be stored, including ones
        // no party can have.
        putByte(bytes, PartySize, party);
        return saveWith(name, bytes);
    }
    QList<bool> membersEnabled() const { return f->membersEnabled(); }
    static QList<bool> firstEnabled(int n) { return EditorFixture::firstEnabled(n); }
    // What the editor says beside the layout; nothing before its first word.
    QString statusText() const
    {
        // Looked up with findChild because the label may not exist yet. The accessible name is
        // read, not the text, which is cut short with an ellipsis when the line is too long.
        const auto *status = f->form->findChild<QLabel *>(QStringLiteral("SaveStatus"));
        return status ? status->accessibleName() : QString();
    }
    void writeSettings(const QByteArray &content) { QVERIFY(writeFile(f->settingsPath(), content)); }

private slots:
    // Qt Test calls this before each test function and each data row, so every row starts with a
    // window that has not been activated. Tests of a first activation depend on it.
    void init() { f = std::make_unique<EditorFixture>(); }
    // Destroys the window before the next init builds another; assigning there alone would let the
    // two live side by side for a moment.
    void cleanup() { f.reset(); }

    void memberButtonsFollowPartySize_data()
    {
        QTest::addColumn<int>("party");
        QTest::addColumn<QList<bool>>("enabled");
        // Each row runs after an activation on a party of two.
        for (int n = 1; n <= 6; ++n)
            QTest::addRow("party of %d", n) << n << firstEnabled(n);
        // An impossible size leaves what the activation before it had set, hence the two buttons
        // of the first file and not six or none.
        QTest::newRow("0 keeps the buttons as they were") << 0 << firstEnabled(2);
        QTest::newRow("9 keeps the buttons as they were") << 9 << firstEnabled(2);
        QTest::newRow("255 keeps the buttons as they were") << 255 << firstEnabled(2);
    }
    void memberButtonsFollowPartySize()
    {
        QFETCH(int, party);
        QFETCH(QList<bool>, enabled);
        BoxWatcher boxes;
        // Gives the buttons a known state that differs from the initial one, so that keeping them
        // can be told from resetting them.
        f->open(saveWithParty(2, QStringLiteral("konung3.sa1")));
        QCOMPARE(membersEnabled(), firstEnabled(2));
        f->open(saveWithParty(party, QStringLiteral("konung3.sa2")));
        QCOMPARE(membersEnabled(), enabled);
        QVERIFY(boxes.seen.isEmpty());
    }

    void firstActivationLeavesAllMembersForAnOddParty()
    {
        // With no earlier activation there is no party to fall back on, so all six buttons stay
        // enabled as the window was built.
        f->open(saveWithParty(0));
        QCOMPARE(membersEnabled(), firstEnabled(6));
    }

    void activationResetsSelectionAndKeepsTexts()
    {
        f->open(saveWithParty(3));
        f->click(f->member(1));
        QVERIFY(f->member(1)->isChecked());
        QCOMPARE(f->w<QLabel>("Label10")->text(), QStringLiteral("Боец 2"));
        const QString shown = f->edit("UROVEN")->text();
        // A text that no save holds: if the activation filled or cleared the edits, it would be
        // lost.
        f->edit("ZOLOTO")->setText(QStringLiteral("typed"));

        // Called directly, without opening the window again, so just the effects of the activation
        // step are seen: selection and name are cleared, edits are left alone.
        f->form->prepareOnActivation();
        for (int k = 0; k < 6; ++k)
            QVERIFY2(!f->member(k)->isChecked(), qPrintable(QString::number(k)));
        QCOMPARE(f->w<QLabel>("Label10")->text(), QString());
        QCOMPARE(f->edit("UROVEN")->text(), shown);
        QCOMPARE(f->edit("ZOLOTO")->text(), QStringLiteral("typed"));
    }

    void keyboardChoosesAMember_data()
    {
        QTest::addColumn<QList<int>>("keys");  // from the close button, focused on activation
        QTest::addColumn<int>("member");       // checked afterwards, -1 none
        // The focus starts on the close button, so the third Tab lands on the hero's button.
        const QList<int> tabs(3, Qt::Key_Tab); // past the about button and the check box
        QTest::newRow("Tab reaches the hero: not chosen yet") << tabs << -1;
        QTest::newRow("Space chooses the hero") << tabs + QList<int>{Qt::Key_Space} << 0;
        // Right both moves and chooses: from the hero, focused but not chosen, it goes straight to
        // fighter 2 without choosing the hero on the way.
        QTest::newRow("Right chooses fighter 2") << tabs + QList<int>{Qt::Key_Right} << 1;
        QTest::newRow("Space, then Right twice: fighter 3")
            << tabs + QList<int>{Qt::Key_Space, Qt::Key_Right, Qt::Key_Right} << 2;
        // With a party of three the third press has nowhere to go: fighter 4's button is disabled
        // and the choice does not wrap round to the hero.
        QTest::newRow("Right stops at the party's last member")
            << tabs + QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << 2;
    }
    // A player without a mouse reaches the member buttons while none is
    // chosen, and chooses one; the member is shown as a click shows it.
    void keyboardChoosesAMember()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, member);
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 3);
        f->open(saveWith(QStringLiteral("konung3.sa0"), bytes));
        // Arrows move among the buttons of the window that has the keyboard.
        QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
        for (int key : keys)
            f->pressKey(key);
        // With nobody chosen the focus must still be on the hero's button; otherwise it is on the
        // chosen member's.
        QCOMPARE(f->form->focusWidget(), f->member(member < 0 ? 0 : member));
        for (int k = 0; k < 6; ++k)
            QCOMPARE(f->member(k)->isChecked(), k == member);
        // The level byte of the member's record.
        QCOMPARE(f->edit("UROVEN")->text(),
                 member < 0 ? QString() : QString::number(byteAt(bytes, base(member) + 123)));
    }

    void storedSettingIsApplied_data()
    {
        QTest::addColumn<QByteArray>("ini"); // empty: no settings file
        QTest::addColumn<bool>("before");    // the box and edits as left before
        QTest::addColumn<QString>("effect"); // of the box by the setting read (itemBoxEffect)
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("1 unlocks") << QByteArray("[param]\ncb1=1\n") << false << "locks" << true << true;
        // Starts from an unlocked box, since a box already locked would pass without the 0 being
        // applied.
        QTest::newRow("0 locks") << QByteArray("[param]\ncb1=0\n") << true << "asks" << false << false;
        QTest::newRow("$1 counts as 1") << QByteArray("[param]\ncb1=$1\n") << false << "locks" << true << true;
        QTest::newRow("0x1 counts as 1") << QByteArray("[param]\ncb1=0x1\n") << false << "locks" << true << true;
        // A number other than 0 and 1 is no setting: the box keeps its state, and the rows start
        // once from each state to show it.
        QTest::newRow("2 leaves an unlocked box")
            << QByteArray("[param]\ncb1=2\n") << true << "nothing" << true << true;
        QTest::newRow("2 leaves a locked box")
            << QByteArray("[param]\ncb1=2\n") << false << "nothing" << false << false;
        QTest::newRow("text leaves it") << QByteArray("[param]\ncb1=yes\n") << true << "nothing" << true << true;
        QTest::newRow("empty value leaves it") << QByteArray("[param]\ncb1=\n") << false << "nothing" << false << false;
        QTest::newRow("no settings file") << QByteArray() << false << "nothing" << false << false;
    }
    void storedSettingIsApplied()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, before);
        QFETCH(QString, effect);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);

        const QString save = saveWithParty(1);
        // The earlier state is reached through a stored 1 and not by a click on the box, which may
        // ask for a confirmation.
        if (before) {
            // Unlocked by an earlier activation with a stored 1.
            writeSettings("[param]\ncb1=1\n");
            f->open(save);
            QVERIFY(f->w<QCheckBox>("CheckBox1")->isChecked());
            f->form->prepareOnActivation();
        }
        // A missing file and a file with an empty value are different cases with the same outcome;
        // the row without content stands for the first.
        if (ini.isEmpty())
            QFile::remove(f->settingsPath());
        else
            writeSettings(ini);

        {
            // The watcher lives just for this block, so it is gone when itemBoxEffect works the
            // box below.
            BoxWatcher boxes;
            f->open(save);
            f->form->prepareOnActivation(); // a second activation applies it again without asking
            QCOMPARE(f->w<QCheckBox>("CheckBox1")->isChecked(), checked);
            QCOMPARE(f->itemsEnabled(), QList<bool>(5, enabled));
            QVERIFY2(boxes.seen.isEmpty(), "no confirmation may be asked on activation");
        }
        // Comes last, so that nothing it does to the box can disturb the state compared above.
        QCOMPARE(f->itemBoxEffect(), effect);
    }

    void activationAssignsHintsAndFocus()
    {
        f->open(saveWithParty(1));
        const QList<std::pair<const char *, QString>> hints{
            {"Button1", QStringLiteral("сохранить")},
            {"Button2", QStringLiteral("закрыть")},
            {"Button3", QStringLiteral("о программе")},
            {"Label1", QStringLiteral("уровень")},
            {"Edit1", QStringLiteral("первое оружие")},
            {"Edit2", QStringLiteral("доспех")},
            {"Edit3", QStringLiteral("второе оружие")},
            {"Edit35", QStringLiteral("левая ячейка быстрого доступа")},
            {"Edit36", QStringLiteral("правая ячейка быстрого доступа")},
        };
        for (const auto &[name, hint] : hints)
            QCOMPARE(f->w(name)->toolTip(), hint);
        // An edit missing from the list above gets no hint, so the hints are not simply given to
        // all edits.
        QCOMPARE(f->edit("UROVEN")->toolTip(), QString());
        // The focus rests on the close button after an activation; the keyboard tests count their
        // Tabs from here.
        QCOMPARE(f->form->focusWidget(), f->w("Button2"));

        // The hint shows over a locked item edit too.
        QLineEdit *locked = f->edit("Edit36");
        QVERIFY(!locked->isEnabled());
        // The event is sent straight to the edit with its local and its global position, which
        // spares the test a real pointer and the delay before a hint.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), locked->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(locked, &help);
        // Waits for the hint because it may come up after the event has returned.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("правая ячейка быстрого доступа"));
        // Takes the hint down so that it does not stay on the screen into the next test.
        QToolTip::hideText();
    }

    void failedActivationStopsAfterClearing_data()
    {
        QTest::addColumn<qint64>("size"); // -1: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing save file") << qint64(-1) << QStringLiteral("File not found.");
        // Long enough to hold data, but it ends at offset 285804, before the activation has read
        // what it needs, so it fails just like an empty file.
        QTest::newRow("285805 bytes") << qint64(285805) << QStringLiteral("Read beyond end of file.");
        QTest::newRow("empty file") << qint64(0) << QStringLiteral("Read beyond end of file.");
    }
    void failedActivationStopsAfterClearing()
    {
        QFETCH(qint64, size);
        QFETCH(QString, message);

        writeSettings("[param]\ncb1=1\n");
        // A working activation on another file first, so that there is a choice, a name, a party
        // of two and an unlocked box for the failing one to change or keep.
        f->open(saveWithParty(2, QStringLiteral("konung3.sa1")));
        f->click(f->member(1));
        QVERIFY(f->w<QCheckBox>("CheckBox1")->isChecked());
        QCOMPARE(f->itemsEnabled(), QList<bool>(5, true));

        // Now stored 0: had the failed activation got to the settings, the
        // box would be unchecked.
        writeSettings("[param]\ncb1=0\n");
        // For -1 nothing is written, and the name opened below has no file behind it.
        if (size >= 0)
            saveWith(QStringLiteral("konung3.sa4"), saveBytes(size));
        BoxWatcher boxes;
        f->open(QStringLiteral("konung3.sa4"));

        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, message);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Velmora"));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        // The name and the selection are cleared before the file is read, so they are gone
        // although the read failed.
        QCOMPARE(f->w<QLabel>("Label10")->text(), QString());
        QVERIFY(!f->member(1)->isChecked());
        // The party size was not read, so the buttons still follow the party of two from the
        // earlier file.
        QCOMPARE(membersEnabled(), firstEnabled(2));
        QVERIFY(f->w<QCheckBox>("CheckBox1")->isChecked());
        QVERIFY(f->form->isVisible());
        // The setting read by the activation that worked still holds.
        QCOMPARE(f->itemBoxEffect(), QStringLiteral("locks"));
    }

    void failedFirstActivationAssignsNoHints()
    {
        // Had the activation got to the settings, the box would be ticked.
        writeSettings("[param]\ncb1=1\n");
        {
            BoxWatcher boxes;
            // No file of this name was written, so the very first activation fails.
            f->open(QStringLiteral("konung3.sa7"));
            QCOMPARE(boxes.seen.size(), 1);
        }
        QCOMPARE(f->w("Button1")->toolTip(), QString());
        // The capitals are the hint the window is built with. A working activation replaces it
        // with the same word in small letters.
        QCOMPARE(f->w("Button2")->toolTip(), QStringLiteral("ЗАКРЫТЬ"));
        QVERIFY(!f->w<QCheckBox>("CheckBox1")->isChecked());
        QCOMPARE(f->itemsEnabled(), QList<bool>(5, false));
        // Without a setting read, the box behaves as after a stored 0. That differs from an
        // activation that finds no usable value, whose effect is nothing.
        QCOMPARE(f->itemBoxEffect(), QStringLiteral("asks"));
    }

    void fighterThreeFillsEveryEdit()
    {
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 6);
        // Distinct values, words above 255 so both bytes count.
        for (int i = 0; i < 42; ++i)
            putValue(bytes, 2, Fields[i], Fields[i].bits == 16 ? 1000 + 257 * i : 100 + i);
        // The same fields of the hero and fighter 4 hold other values.
        for (int i = 0; i < 42; ++i) {
            // Marks the records near fighter 3's with 1 and 2, so that a wrong record offset shows
            // up as one of those values.
            putValue(bytes, 0, Fields[i], 1);
            putValue(bytes, 3, Fields[i], 2);
        }
        // Pins the fixture's own arithmetic to a literal: 1136790 + 2 * 1024 = 1138838. An error
        // in base would otherwise shift the test data and the expectation together.
        QCOMPARE(base(2), qint64(1138838));
        f->open(saveWith(QStringLiteral("konung3.sa3"), bytes));
        f->click(f->member(2));

        for (int i = 0; i < 42; ++i) {
            // Must repeat the formula used to fill the record. For i = 1 it gives 1257 in a word,
            // which is 0x04E9, or 101 in a byte; for i = 41 the byte is 141, still in range.
            const int expected = Fields[i].bits == 16 ? 1000 + 257 * i : 100 + i;
            QCOMPARE(f->edit(Fields[i].edit)->text(), QString::number(expected));
        }
        QCOMPARE(f->w<QLabel>("Label10")->text(), QStringLiteral("Боец 3"));
    }

    void valuesShowUnsigned()
    {
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 1);
        // Both bytes have their top bit set: read as signed, 0xFF would show as -1 and 0xC8 as -56
        // instead of 255 and 200.
        putByte(bytes, base(0) + 123, 0xFF);  // level
        putByte(bytes, base(0) + 127, 0xC8);  // armour rating
        putWord(bytes, base(0) + 0, 0xFFFF);  // gold
        putWord(bytes, base(0) + 26, 0x0000); // first weapon
        f->open(saveWith(QStringLiteral("konung3.sa0"), bytes));
        f->click(f->member(0));
        QCOMPARE(f->edit("UROVEN")->text(), QStringLiteral("255"));
        QCOMPARE(f->edit("BRONYA")->text(), QStringLiteral("200"));
        QCOMPARE(f->edit("ZOLOTO")->text(), QStringLiteral("65535"));
        QCOMPARE(f->edit("Edit1")->text(), QStringLiteral("0"));
        QVERIFY(!f->edit("Edit1")->isEnabled()); // filled while locked
    }

    void heroName_data()
    {
        QTest::addColumn<int>("heroId");
        QTest::addColumn<QString>("label");
        const QStringList names{QStringLiteral("Влада"),   QStringLiteral("Хильда"), QStringLiteral("Василиса"),
                                QStringLiteral("Ратибор"), QStringLiteral("Эрик"),   QStringLiteral("Фотий")};
        for (int id = 0; id < 6; ++id)
            QTest::addRow("HeroId %d", id) << id << names[id];
        // The first id past the six names. An unknown id is no error: the label is left as it was.
        QTest::newRow("HeroId 6 keeps the label") << 6 << QStringLiteral("Боец 4");
        QTest::newRow("HeroId 9 keeps the label") << 9 << QStringLiteral("Боец 4");
        QTest::newRow("HeroId 255 keeps the label") << 255 << QStringLiteral("Боец 4");
    }
    void heroName()
    {
        QFETCH(int, heroId);
        QFETCH(QString, label);
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 4);
        // The hero's id lies at 119 in his record: 1136790 + 119 = 1136909.
        putByte(bytes, 1136909, heroId);
        putByte(bytes, base(0) + 123, 17);
        f->open(saveWith(QStringLiteral("konung3.sa0"), bytes));
        // Fighter 4 is shown first so that the label holds a known text. If the hero's id has no
        // name, exactly that text has to remain.
        f->click(f->member(3));
        QCOMPARE(f->w<QLabel>("Label10")->text(), QStringLiteral("Боец 4"));
        f->click(f->member(0));
        QCOMPARE(f->w<QLabel>("Label10")->text(), label);
        // The hero's values are shown even when his name is unknown, so the id does not stop the
        // member from being read.
        QCOMPARE(f->edit("UROVEN")->text(), QStringLiteral("17"));
    }

    void failedShowLeavesTheDisplay()
    {
        // The file ends inside fighter 6's record.
        QByteArray bytes = saveBytes(1141910 + 100);
        putByte(bytes, PartySize, 6);
        // Fighter 5's level, at 1140886 + 123 = 1141009, is still inside the shortened file, so he
        // can be shown first.
        putByte(bytes, base(4) + 123, 33);
        f->open(saveWith(QStringLiteral("konung3.sa0"), bytes));
        f->click(f->member(4));
        QCOMPARE(f->edit("UROVEN")->text(), QStringLiteral("33"));
        QStringList before;
        for (const Field &field : Fields)
            before << f->edit(field.edit)->text();

        BoxWatcher boxes;
        f->click(f->member(5));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, QStringLiteral("Read beyond end of file."));
        QStringList after;
        for (const Field &field : Fields)
            after << f->edit(field.edit)->text();
        QCOMPARE(after, before);
        // The name still belongs to the values on display, those of fighter 5, while the button
        // clicked last stays checked.
        QCOMPARE(f->w<QLabel>("Label10")->text(), QStringLiteral("Боец 5"));
        QVERIFY(f->member(5)->isChecked());
    }

    void clickingTheCheckedMemberReadsNothing()
    {
        f->open(saveWithParty(2));
        f->click(f->member(1));
        // Stands in for a player's unsaved typing, which a second click on the same button must
        // not throw away.
        f->edit("UROVEN")->setText(QStringLiteral("typed"));
        QFile::remove(f->gamePath(QStringLiteral("konung3.sa0"))); // a read would fail now
        BoxWatcher boxes;
        f->click(f->member(1));
        QCOMPARE(f->edit("UROVEN")->text(), QStringLiteral("typed"));
        QVERIFY(boxes.seen.isEmpty());
    }

    void saveStoresLowBits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("member");
        QTest::addColumn<qint64>("offset"); // absolute
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("told"); // beside the layout after the save
        // clang-format off
        QTest::newRow("300 in UROVEN stores 44") << "UROVEN" << "300" << 0 << qint64(1136913) << 44 << "уров.: 300 не помещается, записано 44";
        QTest::newRow("-1 in ZOLOTO stores 65535") << "ZOLOTO" << "-1" << 0 << qint64(1136790) << 65535 << "золото: -1 не помещается, записано 65535";
        QTest::newRow("70000 in ZOLOTO stores 4464") << "ZOLOTO" << "70000" << 0 << qint64(1136790) << 4464 << "золото: 70000 не помещается, записано 4464";
        // Fighter 2's record starts at 1137814, and this skill lies 76 bytes into it.
        QTest::newRow("256 in a skill stores 0") << "Edit26" << "256" << 1 << qint64(1137890) << 0 << "торг: 256 не помещается, записано 0";
        QTest::newRow("leading blank accepted") << "ATAKA" << " 12" << 0 << qint64(1136902) << 12 << "";
        QTest::newRow("hex $ff") << "HAR" << "$ff" << 5 << qint64(1142017) << 255 << "";
        QTest::newRow("hex 0X1f") << "Edit36" << "0X1f" << 5 << qint64(1141958) << 31 << "";
        // The largest and the smallest 32-bit numbers are still accepted as input. In hex they are
        // 7FFFFFFF and 80000000, so their low bytes are 255 and 0.
        QTest::newRow("2147483647 in a byte") << "VIN" << "2147483647" << 0 << qint64(1136899) << 255 << "ВЫН: 2147483647 не помещается, записано 255";
        QTest::newRow("-2147483648 in a byte") << "VIN" << "-2147483648" << 0 << qint64(1136899) << 0 << "ВЫН: -2147483648 не помещается, записано 0";
        // All 32 bits set is told as not fitting, although its low word is the same 65535 that
        // $FFFF in the next row stores without a remark.
        QTest::newRow("$FFFFFFFF in a word") << "Edit2" << "$FFFFFFFF" << 0 << qint64(1136822) << 65535 << "доспех: $FFFFFFFF не помещается, записано 65535";
        QTest::newRow("$FFFF in a word fits") << "Edit2" << "$FFFF" << 0 << qint64(1136822) << 65535 << "";
        // clang-format on
    }
    void saveStoresLowBits()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(int, member);
        QFETCH(qint64, offset);
        QFETCH(int, stored);
        QFETCH(QString, told);

        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 6);
        const QString save = saveWith(QStringLiteral("konung3.sa5"), bytes);
        f->open(save);
        f->click(f->member(member));
        f->edit(edit.toLatin1().constData())->setText(text);

        BoxWatcher boxes;
        f->click(f->w("Button1"));
        QVERIFY2(boxes.seen.isEmpty(), boxes.seen.isEmpty() ? "" : qPrintable(boxes.seen[0].text));

        const QByteArray after = readFile(f->gamePath(save));
        QCOMPARE(after.size(), bytes.size());
        // The field table decides between one byte and two, both for reading the result and for
        // building the expected file.
        const bool word = testsupport::field(edit.toLatin1().constData()).bits == 16;
        QCOMPARE(word ? wordAt(after, offset) : byteAt(after, offset), stored);
        // Nothing else changed: the rest was rewritten with what it showed.
        QByteArray expected = bytes;
        if (word)
            putWord(expected, offset, stored);
        else
            putByte(expected, offset, stored);
        QVERIFY(after == expected);
        // The edit shows what the file holds, and a value cut is told.
        QCOMPARE(f->edit(edit.toLatin1().constData())->text(), QString::number(stored));
        QCOMPARE(statusText(), told);
        // The notice has to carry the remark as well. Where nothing is to be told, the empty text
        // is contained in anything and this says nothing.
        QVERIFY(f->w<QLabel>("SaveNotice")->accessibleName().contains(told));
    }

    void saveRightAfterShowChangesNothing()
    {
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 6);
        const QString save = saveWith(QStringLiteral("konung3.sa5"), bytes);
        f->open(save);
        // The file is compared with the original bytes after each member, so a change made by one
        // save cannot be hidden by the next.
        for (int k = 0; k < 6; ++k) {
            f->click(f->member(k));
            BoxWatcher boxes;
            f->click(f->w("Button1"));
            QVERIFY(boxes.seen.isEmpty());
            QVERIFY2(readFile(f->gamePath(save)) == bytes, qPrintable(QStringLiteral("member %1").arg(k)));
        }
    }

    void saveWritesEveryFieldOfTheMember()
    {
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 6);
        const QString save = saveWith(QStringLiteral("konung3.sa5"), bytes);
        f->open(save);
        f->click(f->member(3));
        for (int i = 0; i < 42; ++i)
            f->edit(Fields[i].edit)->setText(QString::number(Fields[i].bits == 16 ? 40000 + i : 200 + i));
        f->click(f->w("Button1"));

        QByteArray expected = bytes;
        // Builds the expected file from the original bytes, so a write outside the member's 42
        // fields fails the comparison too.
        for (int i = 0; i < 42; ++i)
            putValue(expected, 3, Fields[i], Fields[i].bits == 16 ? 40000 + i : 200 + i);
        QVERIFY(readFile(f->gamePath(save)) == expected);
    }

    // The game may save while the editor shows a member: a save writes only
    // what the player changed, keeps the rest as the file holds it then,
    // shows it and says which fields another program had changed.
    void saveKeepsAnotherProgramsChanges_data()
    {
        QTest::addColumn<QList<QList<int>>>("meanwhile"); // absolute offset, bits, value
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");
        const int hero = 1136790;
        // clang-format off
        QTest::newRow("nothing meanwhile") << QList<QList<int>>{} << "SIL" << "77" << "";
        // Gold is changed first in the list but told last: the names follow the editor's order of
        // fields, not the order of the changes.
        QTest::newRow("gold and level meanwhile") << QList<QList<int>>{{hero, 16, 12345}, {hero + 123, 8, 23}} << "SIL" << "77"
                                                  << "Оставлено записанное другой программой: уров., золото";
        // The strength lies at 108 in the record. The other program's 9 is overwritten by the
        // typed 77, and the player is told of it.
        QTest::newRow("the same field meanwhile") << QList<QList<int>>{{hero + 108, 8, 9}} << "SIL" << "77"
                                                  << "Заменено записанное другой программой: СИЛ";
        // The other program wrote the very value the player typed, so nothing is lost and nothing
        // is told.
        QTest::newRow("the same value meanwhile") << QList<QList<int>>{{hero + 108, 8, 77}} << "SIL" << "77" << "";
        // The three remarks come in a fixed order, one to a line: what was kept, what was
        // replaced, what was cut.
        QTest::newRow("both, and a cut value") << QList<QList<int>>{{hero + 123, 8, 23}, {hero, 16, 1}} << "ZOLOTO" << "70000"
                                               << "Оставлено записанное другой программой: уров."
                                                  "\nЗаменено записанное другой программой: золото"
                                                  "\nзолото: 70000 не помещается, записано 4464";
        // clang-format on
    }
    void saveKeepsAnotherProgramsChanges()
    {
        QFETCH(QList<QList<int>>, meanwhile);
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, told);

        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 1);
        const QString save = saveWith(QStringLiteral("konung3.sa0"), bytes);
        f->open(save);
        f->click(f->member(0));
        // Each change is offset, width in bits and value. They go into bytes itself, which from
        // here on stands for the file as the other program left it.
        for (const QList<int> &change : meanwhile) {
            if (change[1] == 16)
                putWord(bytes, change[0], change[2]);
            else
                putByte(bytes, change[0], change[2]);
        }
        // Overwrites the file while the window still shows the old values, just as a save by the
        // running game would.
        saveWith(save, bytes);
        QLineEdit *typedInto = f->edit(edit.toLatin1().constData());
        // Selects the old number so that the typed one takes its place and is not appended to it.
        typedInto->selectAll();
        QTest::keyClicks(typedInto, typed);

        BoxWatcher boxes;
        f->click(f->w("Button1"));
        QVERIFY2(boxes.seen.isEmpty(), boxes.seen.isEmpty() ? "" : qPrintable(boxes.seen[0].text));

        // Starts from the changed bytes, not from those first opened: a save that wrote back what
        // the window had shown would undo the other program's work and fail here.
        QByteArray expected = bytes;
        putValue(expected, 0, testsupport::field(edit.toLatin1().constData()), typed.toInt());
        const QByteArray after = readFile(f->gamePath(save));
        QVERIFY2(after == expected, qPrintable(testsupport::firstDifference(after, expected)));
        // All 42 edits are compared with the new file, so values kept from the other program must
        // appear as well: gold shows 12345 in the second row.
        for (const Field &field : Fields)
            QCOMPARE(f->edit(field.edit)->text(), QString::number(valueAt(expected, 0, field)));
        QCOMPARE(statusText(), told);
        // The notice holds the same remarks as one running text, with the line breaks turned into
        // full stops.
        QVERIFY(
            f->w<QLabel>("SaveNotice")->accessibleName().contains(QString(told).replace('\n', QStringLiteral(". "))));
        QVERIFY(f->w<QLabel>("SaveNotice")->isVisible());
    }

    // While an edit differs from what its field held when shown or saved,
    // the window says so beside the layout and on the save button.
    void unsavedChangesAreShown()
    {
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 2);
        // Gold 2511 and level 22 are chosen so that one more digit still fits: 25119 is within a
        // word.
        putWord(bytes, 1136790, 2511);
        putByte(bytes, 1136913, 22);
        const QString save = saveWith(QStringLiteral("konung3.sa0"), bytes);
        f->open(save);
        f->click(f->member(0));
        auto *saveButton = f->w<QPushButton>("Button1");
        QCOMPARE(statusText(), QString());
        QCOMPARE(saveButton->accessibleDescription(), QString());

        // Puts the cursor behind the last digit, so that the 9 makes 25119.
        QTest::keyClick(f->edit("ZOLOTO"), Qt::Key_End);
        QTest::keyClicks(f->edit("ZOLOTO"), "9");
        auto *status = f->w<QLabel>("SaveStatus");
        QVERIFY(status->isVisible());
        QCOMPARE(status->text(), QStringLiteral("Не сохранено: золото"));
        QCOMPARE(saveButton->accessibleDescription(), QStringLiteral("Не сохранено: золото"));
        QTest::keyClick(f->edit("UROVEN"), Qt::Key_Backspace);
        // The level is listed first though it was changed second, so the line follows the order of
        // fields.
        QCOMPARE(status->text(), QStringLiteral("Не сохранено: уров., золото"));
        // Typing 22 again ends the change: an edit counts as changed by its text against the value
        // shown, not by having been touched.
        QTest::keyClicks(f->edit("UROVEN"), "2"); // back to what it showed
        QCOMPARE(status->text(), QStringLiteral("Не сохранено: золото"));

        // Gone when the member is shown again, and after a save.
        f->click(f->member(1));
        // Choosing another member drops the unsaved text and with it the remark; the next lines
        // show that gold is read from the file again.
        QCOMPARE(status->text(), QString());
        f->click(f->member(0));
        QCOMPARE(f->edit("ZOLOTO")->text(), QStringLiteral("2511"));
        QTest::keyClicks(f->edit("ZOLOTO"), "9");
        QVERIFY(!status->text().isEmpty());
        f->click(saveButton);
        QCOMPARE(status->text(), QString());
        QCOMPARE(saveButton->accessibleDescription(), QString());
        QCOMPARE(wordAt(readFile(f->gamePath(save)), 1136790), 25119);

        // Every field changed: the line keeps to its place and says it goes on.
        for (const Field &field : Fields)
            f->edit(field.edit)->setText(QStringLiteral("1"));
        QVERIFY(status->text().endsWith(QStringLiteral(" …")));
        // Separators, not names, are counted: 41 of them make the 42 fields. The button carries
        // the full list while the line on the window is shortened.
        QCOMPARE(saveButton->accessibleDescription().count(QStringLiteral(", ")), 41);
        // Looks at the window's own visible children alone, since geometries can be compared only
        // between widgets of the same parent.
        for (QWidget *control : f->form->findChildren<QWidget *>()) {
            if (control != status && control->parentWidget() == f->form.get() && control->isVisible())
                QVERIFY2(!control->geometry().intersects(status->geometry()), qPrintable(control->objectName()));
        }
    }

    // After the box of a refused text the player is in the edit that holds
    // it; after a member is shown its name goes with the selection.
    void refusedTextLeadsToItsEdit()
    {
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 3);
        // Id 2 is the third of the six hero names, the one expected as the description of his
        // button.
        putByte(bytes, 1136909, 2);
        const QString save = saveWith(QStringLiteral("konung3.sa0"), bytes);
        f->open(save);
        f->click(f->member(0));
        QCOMPARE(f->member(0)->accessibleDescription(), QStringLiteral("Василиса"));
        // Spoken as it is shown, as a notification.
        auto *announcement = f->w("MemberAnnouncement");
        QVERIFY(announcement->isVisible());
        const QAccessibleInterface *told = QAccessible::queryAccessibleInterface(announcement);
        QCOMPARE(told->role(), QAccessible::Notification);
        QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Василиса"));
        f->click(f->member(2));
        QCOMPARE(f->member(2)->accessibleDescription(), QStringLiteral("Боец 3"));
        // The description moves along with the choice; left on the hero's button, two members
        // would be read out as the one shown.
        QCOMPARE(f->member(0)->accessibleDescription(), QString());

        // A blank between digits is refused, unlike the leading blank that a save accepts.
        f->edit("Edit9")->setText(QStringLiteral("2 511"));
        BoxWatcher boxes;
        f->click(f->w("Button1"));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, QStringLiteral("'2 511' is not a valid integer value."));
        // Read after the box has gone, so the focus was moved to the faulty edit and did not
        // return to the save button.
        QCOMPARE(f->form->focusWidget(), f->edit("Edit9"));
    }

    // A click counts anywhere on a member button or the check box as the
    // layout sizes them, not only on the indicator and the caption; a
    // screen reader is told that size too.
    void wholeControlTakesTheClick_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("the hero") << "RadioButton1";
        QTest::newRow("fighter 3") << "RadioButton3";
        QTest::newRow("the check box") << "CheckBox1";
    }
    void wholeControlTakesTheClick()
    {
        QFETCH(QString, control);
        QByteArray bytes = saveBytes();
        // A full party, so that fighter 3's button is enabled; a disabled button would ignore the
        // click wherever it fell.
        putByte(bytes, PartySize, 6);
        f->open(saveWith(QStringLiteral("konung3.sa0"), bytes));
        auto *button = f->w<QAbstractButton>(qPrintable(control));
        QVERIFY(!button->isChecked());

        // Two pixels from the right edge at half height, a spot inside the control but away from
        // the indicator on its left.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 2, button->height() / 2));
        QVERIFY(button->isChecked());
        const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        // Accessibility reports rectangles in screen coordinates, so the button's corner has to be
        // mapped before the two can be compared.
        QCOMPARE(accessible->rect(), QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
    }

    void itemEditsAreWrittenWhileLocked()
    {
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 1);
        const QString save = saveWith(QStringLiteral("konung3.sa0"), bytes);
        f->open(save);
        f->click(f->member(0));
        QVERIFY(!f->edit("Edit35")->isEnabled());
        // setText works on a disabled edit, where typed keys would not arrive.
        f->edit("Edit35")->setText(QStringLiteral("4242"));
        f->click(f->w("Button1"));
        // The field lies at 46 in the hero's record: 1136790 + 46 = 1136836. The lock keeps the
        // player out of the edit but does not take the field out of the save.
        QCOMPARE(wordAt(readFile(f->gamePath(save)), 1136836), 4242);
    }

    // Every save that is refused leaves the file as it was, the typed texts
    // as typed and the member chosen: rejected texts, a file that ends
    // too soon, a missing or read-only file, no member chosen.
    void rejectedSaveChangesNothing_data()
    {
        QTest::addColumn<bool>("chooseMember");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("size"); // of the file at the save; -1: removed
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QMessageBox::Icon>("icon");
        const qint64 full = FullSize;
        const auto error = QMessageBox::Critical;
        // clang-format off
        QTest::newRow("12a in Edit4") << true << "Edit4" << "12a" << full << false << "'12a' is not a valid integer value." << error;
        QTest::newRow("blank after the number") << true << "Edit4" << "12 " << full << false << "'12 ' is not a valid integer value." << error;
        QTest::newRow("empty edit") << true << "UROVEN" << "" << full << false << "'' is not a valid integer value." << error;
        QTest::newRow("bad gold after all bytes") << true << "ZOLOTO" << "1.0" << full << false << "'1.0' is not a valid integer value." << error;
        // A sign before a hex number is refused, though $ff without one is accepted.
        QTest::newRow("bad last item") << true << "Edit36" << "-$1F" << full << false << "'-$1F' is not a valid integer value." << error;
        // One more than the largest 32-bit number, which a save still takes and cuts.
        QTest::newRow("too big") << true << "ZOU" << "2147483648" << full << false << "'2147483648' is not a valid integer value." << error;
        QTest::newRow("rich text shown as typed") << true << "ZOU" << "<b>1</b>" << full << false << "'<b>1</b>' is not a valid integer value." << error;
        // The armour rating is the byte at 1136790 + 127 = 1136917, the first one this file lacks.
        // The fields before it could have been written, and must not be.
        QTest::newRow("file ends before the armour rating") << true << "UROVEN" << "5" << qint64(1136917) << false << "Read beyond end of file." << error;
        // The level at 1136913 is the last byte here, so a save that wrote it before meeting the
        // end would leave a changed file.
        QTest::newRow("file ends after the level byte") << true << "UROVEN" << "5" << qint64(1136914) << false << "Read beyond end of file." << error;
        QTest::newRow("missing save file") << true << "UROVEN" << "5" << qint64(-1) << false << "File not found." << error;
        // Also as root, who could open the file for writing regardless.
        QTest::newRow("read-only save file") << true << "UROVEN" << "5" << full << true << "File access denied." << error;
        // Asked before the file is opened: there is none to open.
        QTest::newRow("no member chosen") << false << "UROVEN" << "5" << qint64(-1) << false << "Выберите персонажа!" << QMessageBox::NoIcon;
        // clang-format on
    }
    void rejectedSaveChangesNothing()
    {
        QFETCH(bool, chooseMember);
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(qint64, size);
        QFETCH(bool, readOnly);
        QFETCH(QString, message);
        QFETCH(QMessageBox::Icon, icon);

        QByteArray full = saveBytes();
        putByte(full, PartySize, 1);
        const QString save = saveWith(QStringLiteral("konung3.sa0"), full);
        f->open(save);
        if (chooseMember)
            f->click(f->member(0));
        // Every other edit holds a new valid value, so a field-by-field
        // writer would have changed the file before failing.
        for (const Field &field : Fields)
            f->edit(field.edit)->setText(QStringLiteral("77"));
        // Set after the loop, which would otherwise replace the text under test with 77.
        f->edit(edit.toLatin1().constData())->setText(text);
        // Cuts the valid file to the row's size. For -1 the result is not used, as the file is
        // removed instead.
        const QByteArray bytes = full.left(size);
        if (size < 0)
            QVERIFY(QFile::remove(f->gamePath(save)));
        else
            saveWith(save, bytes);
        // Done after the file is written, since the change of permissions would stand in the way
        // of writing it.
        if (readOnly)
            QVERIFY(QFile::setPermissions(f->gamePath(save), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        BoxWatcher boxes;
        f->click(f->w("Button1"));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, message);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Velmora"));
        QCOMPARE(boxes.seen[0].format, Qt::PlainText); // the typed text is shown as typed
        QCOMPARE(boxes.seen[0].icon, icon);
        QCOMPARE(boxes.seen[0].buttons, QStringList{QStringLiteral("OK")});
        if (size < 0)
            QVERIFY2(!QFile::exists(f->gamePath(save)), "a save must never create the file");
        else
            QVERIFY2(readFile(f->gamePath(save)) == bytes, "the file must stay byte for byte as it was");
        // The refused text stays for the player to correct; it is neither cleared nor set back to
        // the value in the file.
        QCOMPARE(f->edit(edit.toLatin1().constData())->text(), text);
        QCOMPARE(f->member(0)->isChecked(), chooseMember);
    }

    void enterPressesTheFocusedButton_data() { testsupport::addEnterKeyRows(); }
    void enterPressesTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const QString save = saveWithParty(1);

        // Right after the activation the close button has the focus.
        f->open(save);
        f->pressKey(key, modifiers);
        QVERIFY(!f->form->isVisible());
        // Closing the window writes the state of the box, here unticked, so the file is the proof
        // that the close button did its work.
        QCOMPARE(readFile(f->settingsPath()), QByteArray("[param]\ncb1=0\n"));

        f->open(save);
        f->click(f->member(0));
        f->edit("UROVEN")->setText(QStringLiteral("77"));
        // The focus is set directly: what counts is the button that has it when the key is
        // pressed, not how it got there.
        f->w("Button1")->setFocus(Qt::TabFocusReason);
        BoxWatcher boxes;
        f->pressKey(key, modifiers);
        QCOMPARE(byteAt(readFile(f->gamePath(save)), 1136913), 77);
        QVERIFY(boxes.seen.isEmpty());
        // Enter on the save button must not set off the close button as well.
        QVERIFY(f->form->isVisible());
    }

    void enterElsewhereDoesNothing_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return in an edit") << "UROVEN" << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter in an edit") << "ZOLOTO" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Return on the check box") << "CheckBox1" << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Return on a member button") << "RadioButton1" << int(Qt::Key_Return) << int(Qt::NoModifier);
    }
    void enterElsewhereDoesNothing()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const QString save = saveWithParty(1);
        f->open(save);
        f->click(f->member(0));
        // An unsaved change, so that a save set off by mistake would alter the file and be
        // noticed.
        f->edit("UROVEN")->setText(QStringLiteral("77"));
        const QByteArray before = readFile(f->gamePath(save));
        f->w(focus.toLatin1().constData())->setFocus(Qt::TabFocusReason);

        BoxWatcher boxes;
        f->pressKey(key, modifiers);
        QVERIFY2(boxes.seen.isEmpty(), "no button may have been pressed");
        QVERIFY(f->form->isVisible());
        // Closing the window would have written this file, so its absence shows that the close
        // button was not pressed either.
        QVERIFY(!QFile::exists(f->settingsPath()));
        QVERIFY2(readFile(f->gamePath(save)) == before, "nothing may have been saved");
        // On the check box itself, Return must not tick it; in the other rows the box must be left
        // alone too.
        QVERIFY(!f->w<QCheckBox>("CheckBox1")->isChecked());
    }
};

// Creates a full QApplication, which the window, its focus and its message boxes need.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
