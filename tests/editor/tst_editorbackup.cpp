// The save button with the copy it makes first: one copy per slot file and
// run, equal to the file before the save; the checks of the save before
// it; a copy that cannot be made stops the save before any write and
// before the confirmation sound.

// lib
#include "alsacapture.h"
#include "backupfolders.h"
#include "boxwatcher.h"
#include "editorfixture.h"
#include "files.h"
#include "paths.h"
#include "savefixture.h"
#include "savenotice.h"
#include "unprivileged.h"

// Qt
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// Std
#include <string>

// POSIX
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// The confirmation sound's samples: 6017 of 16 bits.
constexpr qint64 ChimeBytes = 12034;

// Bytes played since the last call, recorded by ALSA's file plugin in place
// of the sound card; 0 when nothing was: whether the chime played.
qint64 takePlayed(testsupport::AlsaCapture &alsa)
{
    const qint64 size = alsa.played().size();
    alsa.clear();
    return size;
}

// A click on the save button of an editor with the save file given second
// open, the member given third chosen and a new value typed into every
// edit, the settings in the folder given first. Answers with the number of
// boxes shown and each one's icon and text, one a line.
const testsupport::ChildJob SaveInEditor("save in editor", [](const testsupport::JobArguments &arguments) {
    ::alarm(60); // a child that hangs ends without an answer
    settings::setExecutableFolderForTesting(arguments.path(0));
    const QString save = arguments.path(1);
    const int member = int(arguments.number(2));
    testsupport::EditorWindow window;
    window.open(save);
    window.click(window.member(member));
    (void)window.typeNewValues(testsupport::readFile(save), member);
    testsupport::BoxWatcher boxes;
    window.click(window.w("Button1"));
    std::string seen;
    for (const testsupport::SeenBox &box : boxes.seen)
        seen += std::to_string(int(box.icon)) + ' ' + box.text.toStdString() + '\n';
    return testsupport::JobAnswer(int(boxes.seen.size()), seen);
});

// What came before the save a row of savedNotice measures: values typed
// into the member; a save of them; that save, then the slot file replaced
// by another file under its name.
enum class Before { Typed, Saved, SavedThenReplaced };
// The folders where a copy cannot be made: none, the game folder's, both.
enum class Blocked { None, GameFolder, BothFolders };

} // namespace

Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Blocked)

class TestEditorBackup : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EditorFixture> f;

    QString folderPath() const { return f->gamePath(testsupport::BackupFolderName); }
    QStringList copies() const { return testsupport::backupFolderEntries(folderPath()); }
    QByteArray copy(const QString &name) const { return readFile(folderPath() + QLatin1Char('/') + name); }
    // A copy named after the slot file and a time, as the user finds it.
    static QRegularExpression copyName(const QString &slot)
    {
        return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(slot)
                                  + QStringLiteral("\\.\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d$"));
    }
    // A state folder that cannot be made: a plain file stands in its path.
    QString blockStateFolder()
    {
        const QString blocker = f->state.filePath(QStringLiteral("in the way"));
        if (!writeFile(blocker, "in the way"))
            return {};
        f->environment.set("XDG_STATE_HOME", QFile::encodeName(blocker + QStringLiteral("/state")));
        return blocker + QStringLiteral("/state");
    }
    // "Unable to write to <the copy's absolute path>." as the box shows it:
    // the last place tried is the state folder.
    QRegularExpression refusal(const QString &stateHome, const QString &slot) const
    {
        const QString folder = testsupport::stateBackupFolder(stateHome, f->game.path());
        return QRegularExpression(QStringLiteral("^Unable to write to ")
                                  + QRegularExpression::escape(folder + '/' + slot)
                                  + QStringLiteral("\\.\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.$"));
    }
    // Opens the slot on a member and types a new value into every edit;
    // returns the file as the save will leave it.
    QByteArray prepareSave(const QString &save, const QByteArray &bytes, int member, int by = 0x5A)
    {
        f->open(save);
        f->click(f->member(member));
        return f->typeNewValues(bytes, member, by);
    }
    static QByteArray party(int size, quint32 seed)
    {
        QByteArray bytes = saveBytes(FullSize, seed);
        putByte(bytes, PartySize, size);
        return bytes;
    }

public:
    static void initMain() { testsupport::runChildJobIfAsked<QApplication>(); }

private slots:
    void init() { f = std::make_unique<EditorFixture>(); }
    void cleanup() { f.reset(); }

    void firstSaveOfEachSlotIsCopied()
    {
        testsupport::AlsaCapture chime;
        QVERIFY(chime.ready());
        BoxWatcher boxes;

        const QByteArray before5 = party(6, 5);
        const QString sa5 = f->saveWith(QStringLiteral("konung3.sa5"), before5);
        const QByteArray first = prepareSave(sa5, before5, 2);
        f->click(f->w("Button1"));
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(takePlayed(chime), ChimeBytes);
        QVERIFY2(readFile(f->gamePath(sa5)) == first, "the save did not write the member");
        const QStringList made = copies();
        QCOMPARE(made.size(), 1);
        QVERIFY2(copyName(sa5).match(made[0]).hasMatch(), qPrintable(made[0]));
        QVERIFY2(copy(made[0]) == before5, "the copy is not the file before the save");

        // Saving the slot again copies nothing: the copy keeps the file as
        // it was before this run.
        const QByteArray second = prepareSave(sa5, first, 2, 0x33);
        f->click(f->w("Button1"));
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(takePlayed(chime), ChimeBytes);
        QVERIFY(readFile(f->gamePath(sa5)) == second);
        QCOMPARE(copies(), made);
        QVERIFY(copy(made[0]) == before5);

        // Another slot's first save makes its own copy.
        const QByteArray before6 = party(1, 6);
        const QString sa6 = f->saveWith(QStringLiteral("konung3.sa6"), before6);
        const QByteArray other = prepareSave(sa6, before6, 0);
        f->click(f->w("Button1"));
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(takePlayed(chime), ChimeBytes);
        QVERIFY(readFile(f->gamePath(sa6)) == other);
        const QStringList both = copies();
        QCOMPARE(both.size(), 2);
        const QString copy6 = both[0] == made[0] ? both[1] : both[0];
        QVERIFY2(copyName(sa6).match(copy6).hasMatch(), qPrintable(copy6));
        QVERIFY2(copy(copy6) == before6, "the other slot's copy is not its file before the save");
    }

    // A save that changes no byte neither writes nor copies, and is a
    // complete save all the same: the chime plays.
    void unchangedSaveCopiesNothing()
    {
        testsupport::AlsaCapture chime;
        QVERIFY(chime.ready());
        BoxWatcher boxes;
        const QByteArray bytes = party(6, 4);
        const QString save = f->saveWith(QStringLiteral("konung3.sa2"), bytes);
        f->open(save);
        f->click(f->member(3));
        const QDateTime written = QFileInfo(f->gamePath(save)).lastModified();
        f->click(f->w("Button1"));
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(takePlayed(chime), ChimeBytes);
        QVERIFY(readFile(f->gamePath(save)) == bytes);
        QCOMPARE(QFileInfo(f->gamePath(save)).lastModified(), written);
        QVERIFY2(!QFileInfo::exists(folderPath()), "a save that changed nothing made a copy");
    }

    void checksComeBeforeTheCopy_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("a rejected last item") << "Edit36"
                                              << "-$1F" << qint64(FullSize) << "'-$1F' is not a valid integer value.";
        QTest::newRow("a field past the end") << "UROVEN"
                                              << "5" << qint64(1136914) << "Read beyond end of file.";
    }
    void checksComeBeforeTheCopy()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(qint64, size);
        QFETCH(QString, message);

        const QByteArray full = party(1, 7);
        const QString save = f->saveWith(QStringLiteral("konung3.sa0"), full);
        (void)prepareSave(save, full, 0);
        f->edit(edit.toLatin1().constData())->setText(text);
        const QByteArray bytes = full.left(size);
        f->saveWith(save, bytes);

        testsupport::AlsaCapture chime;
        QVERIFY(chime.ready());
        BoxWatcher boxes;
        f->click(f->w("Button1"));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, message);
        QCOMPARE(takePlayed(chime), 0);
        QVERIFY2(readFile(f->gamePath(save)) == bytes, "the file changed");
        QVERIFY2(!QFileInfo::exists(folderPath()), "a copy was begun before the checks passed");
    }

    void failedCopyStopsTheSave()
    {
        const QByteArray bytes = party(6, 8);
        const QString save = f->saveWith(QStringLiteral("konung3.sa5"), bytes);
        const QByteArray after = prepareSave(save, bytes, 2);
        QStringList typed;
        for (const Field &field : Fields)
            typed << f->edit(field.edit)->text();
        // The copy's folder cannot be made: a file has its name; nor can
        // the state folder.
        QVERIFY(writeFile(folderPath(), "in the way"));
        const QString stateHome = blockStateFolder();
        QVERIFY(!stateHome.isEmpty());

        testsupport::AlsaCapture chime;
        QVERIFY(chime.ready());
        BoxWatcher boxes;
        f->click(f->w("Button1"));
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY2(refusal(stateHome, save).match(boxes.seen[0].text).hasMatch(), qPrintable(boxes.seen[0].text));
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Velmora"));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen[0].buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(takePlayed(chime), 0);
        QVERIFY2(readFile(f->gamePath(save)) == bytes, "the save wrote without a copy");
        QCOMPARE(readFile(folderPath()), QByteArray("in the way"));
        QVERIFY(f->member(2)->isChecked());
        QStringList shown;
        for (const Field &field : Fields)
            shown << f->edit(field.edit)->text();
        QCOMPARE(shown, typed);

        // The cause goes away; the next click copies and saves.
        QVERIFY(QFile::remove(folderPath()));
        f->click(f->w("Button1"));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(takePlayed(chime), ChimeBytes);
        QVERIFY(readFile(f->gamePath(save)) == after);
        const QStringList made = copies();
        QCOMPARE(made.size(), 1);
        QVERIFY2(copy(made[0]) == bytes, "the copy is not the file before the save");
    }

    void savedNotice_data()
    {
        // What the save meets: what came before its click, the member
        // chosen then (1, typed into; 2, shown anew from the file; -1,
        // none), the text typed into the gold's edit last, and the
        // folders where no copy can go.
        QTest::addColumn<Before>("before");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("gold");
        QTest::addColumn<Blocked>("blocked");
        QTest::addColumn<QString>("shown"); // the notice's words; empty: no notice
        const QString inGame = QStringLiteral("Сохранено. Файл в прежнем виде — в папке velmora-backup");
        const QString inState = QStringLiteral("Сохранено. Файл в прежнем виде — в папке <state folder>");
        const QString unchanged = QStringLiteral("Сохранено. Изменений не было.");
        QTest::newRow("the copy in the game folder") << Before::Typed << 1 << "" << Blocked::None << inGame;
        QTest::newRow("a save that changed nothing") << Before::Typed << 2 << "" << Blocked::None << unchanged;
        QTest::newRow("the copy in the state folder") << Before::Typed << 1 << "" << Blocked::GameFolder << inState;
        // Another file in the slot file's place since the run's first save
        // of it gets its own copy, and the notice names where that went.
        QTest::newRow("the slot file replaced since the run copied it")
            << Before::SavedThenReplaced << 1 << "4321" << Blocked::GameFolder << inState;
        // Nothing written, nothing copied: the run's copy under the slot's
        // name is of the file replaced, and the notice does not name it.
        QTest::newRow("the slot file replaced, nothing typed")
            << Before::SavedThenReplaced << 1 << "" << Blocked::None << unchanged;
        QTest::newRow("a rejected value") << Before::Saved << 1 << "12a" << Blocked::None << "";
        QTest::newRow("no member chosen") << Before::Saved << -1 << "" << Blocked::None << "";
        QTest::newRow("no copy possible") << Before::Typed << 1 << "" << Blocked::BothFolders << "";
    }
    // After a save that succeeded, and only then, the editor says so and
    // where the copy of the file as it was lies, clear of every control;
    // a save that fails takes back what an earlier one said.
    void savedNotice()
    {
        QFETCH(Before, before);
        QFETCH(int, chosen);
        QFETCH(QString, gold);
        QFETCH(Blocked, blocked);
        QFETCH(QString, shown);

        const QByteArray bytes = party(6, 11);
        const QString save = f->saveWith(QStringLiteral("konung3.sa4"), bytes);
        // An earlier save, of another slot, said it was done; opening a slot
        // takes that back.
        const QString other = f->saveWith(QStringLiteral("konung3.sa7"), party(1, 12));
        (void)prepareSave(other, party(1, 12), 0);
        f->click(f->w("Button1"));
        auto *notice = f->form->findChild<QLabel *>(QStringLiteral("SaveNotice"));
        QVERIFY(notice);
        QVERIFY(notice->isVisible());
        (void)prepareSave(save, bytes, 1);
        QVERIFY2(!notice->isVisible(), "opening a slot keeps what the last save said");

        if (chosen == 2)
            f->click(f->member(2)); // shown from the file: nothing to write
        if (before != Before::Typed) {
            // Said after a save that succeeded, it is taken back by the
            // next one that fails.
            f->click(f->w("Button1"));
            QVERIFY(notice->isVisible());
        }
        if (before == Before::SavedThenReplaced) {
            // Another file, holding what the editor shows.
            QVERIFY(writeFile(f->gamePath(QStringLiteral("n")), readFile(f->gamePath(save))));
            QVERIFY(std::rename(QFile::encodeName(f->gamePath(QStringLiteral("n"))).constData(),
                                QFile::encodeName(f->gamePath(save)).constData())
                    == 0);
        }
        if (!gold.isEmpty())
            f->edit("ZOLOTO")->setText(gold);
        if (blocked != Blocked::None) {
            QVERIFY(QDir(folderPath()).removeRecursively());
            QVERIFY(writeFile(folderPath(), "in the way"));
        }
        if (blocked == Blocked::BothFolders)
            QVERIFY(!blockStateFolder().isEmpty());
        if (chosen < 0) {
            f->form->prepareOnActivation(); // unchecks every member button
            QVERIFY(!f->member(1)->isChecked());
        }

        BoxWatcher boxes;
        f->click(f->w("Button1"));
        if (shown.isEmpty()) {
            QCOMPARE(boxes.seen.size(), 1);
            QVERIFY2(!notice->isVisible(), "a save that failed is announced as done");
            return;
        }
        QVERIFY(boxes.seen.isEmpty());
        QVERIFY(notice && notice->isVisible());
        shown.replace(QStringLiteral("<state folder>"), testsupport::stateBackupFolder(f->stateHome(), f->game.path()));
        QCOMPARE(notice->accessibleName(), shown);

        // Within the window, over no control, its lines inside it.
        const QRect place = notice->geometry();
        QVERIFY(f->form->rect().contains(place));
        for (const QWidget *control : f->form->findChildren<QWidget *>()) {
            if (control != notice && control->parentWidget() == f->form.get())
                QVERIFY2(!control->geometry().intersects(place), qPrintable(control->objectName()));
        }
        const QStringList lines = notice->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Сохранено."));
        for (const QString &line : lines)
            QVERIFY2(notice->fontMetrics().horizontalAdvance(line) <= place.width(), qPrintable(line));
        QVERIFY(2 * notice->fontMetrics().lineSpacing() <= place.height());

        // It goes by itself after a few seconds; the test does not wait them.
        auto *time = notice->findChild<QTimer *>(QStringLiteral("SaveNoticeTime"));
        QVERIFY(time);
        QVERIFY(time->isActive());
        QCOMPARE(time->interval(), editor::SaveNotice::ShownFor);
        time->start(1);
        QTRY_VERIFY(!notice->isVisible());
    }

    // As root, a read-only folder would take the copy all the same: the
    // click runs in a child that plays the part of an ordinary player. The
    // state folder is blocked too, or the copy would go there.
    void readOnlyGameFolderStopsTheSave()
    {
        const QByteArray bytes = party(3, 9);
        const QString save = f->saveWith(QStringLiteral("konung3.sa1"), bytes);
        QVERIFY(testsupport::giveToChildUser(f->gamePath(save)));
        QVERIFY(::chmod(QFile::encodeName(f->game.path()).constData(), 0555) == 0);
        const QString stateHome = blockStateFolder();
        QVERIFY(!stateHome.isEmpty());

        const testsupport::ChildOutcome outcome
            = testsupport::runUnprivileged(f->game.path(), SaveInEditor, {f->settings.path(), save, 1});
        ::chmod(QFile::encodeName(f->game.path()).constData(), 0700);

        QVERIFY2(outcome.kind == testsupport::ChildOutcome::Returned, qPrintable(testsupport::describe(outcome)));
        const QString seen = QString::fromStdString(outcome.message);
        QVERIFY2(outcome.value == 1,
                 qPrintable(QStringLiteral("the child saw %1 boxes: %2").arg(outcome.value).arg(seen)));
        const QString icon = seen.section(QLatin1Char(' '), 0, 0);
        const QString text = seen.section(QLatin1Char(' '), 1).chopped(1);
        QCOMPARE(icon.toInt(), int(QMessageBox::Critical));
        QVERIFY2(refusal(stateHome, save).match(text).hasMatch(), qPrintable(text));
        QVERIFY2(readFile(f->gamePath(save)) == bytes, "the save wrote without a copy");
        QVERIFY2(!QFileInfo::exists(folderPath()), "a backup folder was made in a read-only folder");
    }
};

QTEST_MAIN(TestEditorBackup)
#include "tst_editorbackup.moc"
