// A listed copy put back into its slot file, whole or not at all, after a
// copy of what the slot file held; its refusals, and what a user planted
// for root's run. Run in a temporary game folder that is the current
// directory, with a temporary state folder.

// lib
#include "copyfolders.h"
#include "memberfile.h"
#include "restorecopy.h"
#include "savebackups.h"

// Qt
#include <QTest>

// POSIX
#include <unistd.h>

using namespace copytest;

namespace {

// What opens a slot file that is a link, or a file of another user.
enum class Writer { Save, Restore };

// What keeps a restore from starting.
enum class RestoreRefusal { SlotReadOnly, SlotMissing, SlotIsFolder, CopyIsLink, CopyGone, CopyFolderIsLink };

} // namespace

Q_DECLARE_METATYPE(RestoreRefusal)
Q_DECLARE_METATYPE(Writer)

class TestRestoreCopy : public CopyFolders
{
    Q_OBJECT

private slots:
    void init() { makeFolders(); }
    void cleanup() { removeFolders(); }

    void restore_data();
    void restore();
    void restoreRefused_data();
    void restoreRefused();
    void restoreOfTheBytesHeldWritesNothing();
    void plantedLinksAndFiles_data();
    void plantedLinksAndFiles();
};

void TestRestoreCopy::restore_data()
{
    QTest::addColumn<qint64>("copySize");
    // Whether the copy holds the party, so that a listing offers it.
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("inStateFolder");
    QTest::addColumn<bool>("slotIsLink");     // to a regular file in a folder of its own
    QTest::addColumn<bool>("changedSince");   // the slot written after the copies were listed
    QTest::addColumn<bool>("byRootForAUser"); // the game folder and slot file another user's
    const qint64 shorter = testsupport::FullSize - 1000;
    QTest::newRow("copy in the game folder") << shorter << true << false << false << false << false;
    QTest::newRow("copy in the state folder") << shorter << true << true << false << false << false;
    QTest::newRow("slot changed since the copies were listed") << shorter << true << false << false << true << false;
    QTest::newRow("slot a link to a regular file") << shorter << true << false << true << false << false;
    QTest::newRow("copy longer than the slot file")
        << testsupport::FullSize + 5000 << true << false << false << false << false;
    QTest::newRow("empty copy") << qint64(0) << false << false << false << false << false;
    QTest::newRow("a user's slot file restored by root") << shorter << true << false << false << false << true;
}

// The slot file takes the copy's bytes and length, keeping its owner, group
// and mode, and a copy of what it held first lies in the game folder's
// folder of copies.
void TestRestoreCopy::restore()
{
    QFETCH(qint64, copySize);
    QFETCH(bool, offered);
    QFETCH(bool, inStateFolder);
    QFETCH(bool, slotIsLink);
    QFETCH(bool, changedSince);
    QFETCH(bool, byRootForAUser);
    if (byRootForAUser && !testsupport::runningAsRoot())
        QSKIP("a restore as root in another user's folder needs root");

    QByteArray held = saveBytes(testsupport::FullSize, 3);
    const QByteArray copyBytes = saveBytes(copySize, 4);
    const QString copyName = QStringLiteral("konung3.sa3.2026-12-01_08-00-00");
    QString slotFile = path(Slot);
    if (slotIsLink) {
        slotFile = path(QStringLiteral("saves/real.sa3"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("saves"))));
        QVERIFY(QFile::link(slotFile, path(Slot)));
    }
    QVERIFY(writeFile(slotFile, held));
    QVERIFY(setMode(slotFile, 0640));
    if (byRootForAUser) {
        QVERIFY(testsupport::giveToChildUser(m_game->path()));
        QVERIFY(testsupport::giveToChildUser(slotFile));
    }
    if (inStateFolder) {
        QVERIFY(QDir().mkpath(stateFolder()));
        QVERIFY(writeFile(stateFolder() + QLatin1Char('/') + copyName, copyBytes));
    } else {
        QVERIFY(seedCopy(copyName, copyBytes));
    }
    struct stat before = {};
    QVERIFY(::stat(QFile::encodeName(slotFile).constData(), &before) == 0);

    std::vector<BackupCopy> listed = listBackupCopies("konung3.sa3");
    if (!offered) {
        // Not offered, as it holds no party; put back all the same.
        QVERIFY(listed.empty());
        listed.push_back({shownGameCopies().toStdString(), copyName.toStdString(), {}, false});
    }
    QCOMPARE(listed.size(), std::size_t(1));
    QCOMPARE(listed.front().inStateFolder, inStateFolder);
    if (changedSince) {
        held = saveBytes(testsupport::FullSize, 5);
        QVERIFY(writeFile(slotFile, held));
    }

    const std::optional<BackupCopy> made = restoreBackupCopy("konung3.sa3", listed.front(), CopyTime);

    QCOMPARE(pathOf(made), shownPath(FirstName));
    QVERIFY(!made->inStateFolder);
    QVERIFY2(readFile(folderPath() + QLatin1Char('/') + FirstName) == held, "the copy made first is not the slot");
    QVERIFY2(testsupport::firstDifference(readFile(slotFile), copyBytes).isEmpty(),
             qPrintable(testsupport::firstDifference(readFile(slotFile), copyBytes)));
    struct stat after = {};
    QVERIFY(::stat(QFile::encodeName(slotFile).constData(), &after) == 0);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(qint64(after.st_size), qint64(copyBytes.size()));
    // Nothing of the restore's own is left beside the slot file.
    QCOMPARE(QDir(QFileInfo(slotFile).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(slotFile).fileName()});
    QCOMPARE(QFileInfo(path(Slot)).isSymLink(), slotIsLink);
    // The copy restored stays, to be restored again.
    QCOMPARE(listBackupCopies("konung3.sa3").size(), std::size_t(offered ? 2 : 1));
}

void TestRestoreCopy::restoreRefused_data()
{
    QTest::addColumn<RestoreRefusal>("refusal");
    QTest::addColumn<QString>("message");
    // Read-only for everyone, root included, as a save takes it.
    QTest::newRow("slot file read-only") << RestoreRefusal::SlotReadOnly << "File access denied";
    QTest::newRow("slot file missing") << RestoreRefusal::SlotMissing << "File not found";
    QTest::newRow("a folder in the slot file's place") << RestoreRefusal::SlotIsFolder << "File access denied";
    // A link is no regular file of ours: neither followed nor opened.
    QTest::newRow("copy replaced by a link") << RestoreRefusal::CopyIsLink << "File access denied";
    QTest::newRow("copy gone since listed") << RestoreRefusal::CopyGone << "File not found";
    QTest::newRow("folder of copies replaced by a link") << RestoreRefusal::CopyFolderIsLink << "File not found";
}

// Nothing is written and no copy is made.
void TestRestoreCopy::restoreRefused()
{
    QFETCH(RestoreRefusal, refusal);
    QFETCH(QString, message);

    const QByteArray held = saveBytes(testsupport::FullSize, 3);
    const QString copyName = QStringLiteral("konung3.sa3.2026-12-01_08-00-00");
    const QString copyPath = folderPath() + QLatin1Char('/') + copyName;
    QVERIFY(seedCopy(copyName, saveBytes(testsupport::FullSize, 4)));
    QVERIFY(writeFile(path(Slot), held));
    const std::vector<BackupCopy> listed = listBackupCopies("konung3.sa3");
    QCOMPARE(listed.size(), std::size_t(1));
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    const QByteArray planted = saveBytes(testsupport::FullSize, 6);
    QVERIFY(writeFile(elsewhere + QLatin1Char('/') + copyName, planted));

    switch (refusal) {
    case RestoreRefusal::SlotReadOnly: QVERIFY(setMode(path(Slot), 0444)); break;
    case RestoreRefusal::SlotMissing: QVERIFY(QFile::remove(path(Slot))); break;
    case RestoreRefusal::SlotIsFolder:
        QVERIFY(QFile::remove(path(Slot)));
        QVERIFY(QDir().mkdir(path(Slot)));
        break;
    case RestoreRefusal::CopyIsLink:
        QVERIFY(QFile::remove(copyPath));
        QVERIFY(QFile::link(elsewhere + QLatin1Char('/') + copyName, copyPath));
        break;
    case RestoreRefusal::CopyGone: QVERIFY(QFile::remove(copyPath)); break;
    case RestoreRefusal::CopyFolderIsLink:
        QVERIFY(QDir(folderPath()).removeRecursively());
        QVERIFY(QFile::link(elsewhere, folderPath()));
        break;
    }
    const QStringList entries = copies();

    QString raised;
    try {
        (void)restoreBackupCopy("konung3.sa3", listed.front(), CopyTime);
    } catch (const std::exception &error) {
        raised = QString::fromUtf8(error.what());
    }
    QCOMPARE(raised, message);
    if (QFileInfo(path(Slot)).isFile())
        QVERIFY2(readFile(path(Slot)) == held, "the slot file changed");
    QCOMPARE(readFile(elsewhere + QLatin1Char('/') + copyName), planted);
    QCOMPARE(copies(), entries);
    QVERIFY2(!QFileInfo::exists(stateHome()), "a copy went to the state folder");
}

// A copy the slot file already holds: nothing to undo, so no copy either.
void TestRestoreCopy::restoreOfTheBytesHeldWritesNothing()
{
    const QByteArray held = saveBytes(testsupport::FullSize, 3);
    QVERIFY(writeFile(path(Slot), held));
    QVERIFY(seedCopy(QStringLiteral("konung3.sa3.2026-12-01_08-00-00"), held));
    const std::vector<BackupCopy> listed = listBackupCopies("konung3.sa3");
    QCOMPARE(listed.size(), std::size_t(1));
    QVERIFY(!restoreBackupCopy("konung3.sa3", listed.front(), CopyTime));
    QCOMPARE(copies(), QStringList{"konung3.sa3.2026-12-01_08-00-00"});
    QCOMPARE(readFile(path(Slot)), held);
}

void TestRestoreCopy::plantedLinksAndFiles_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<bool>("linked");      // the slot file a link of the user's, else a second name
    QTest::addColumn<bool>("targetRoots"); // what it leads to is root's, else the user's
    QTest::addColumn<bool>("refused");
    QTest::newRow("save through a link to root's file") << Writer::Save << true << true << true;
    QTest::newRow("restore through a link to root's file") << Writer::Restore << true << true << true;
    QTest::newRow("save of root's file under a second name") << Writer::Save << false << true << true;
    QTest::newRow("restore of root's file under a second name") << Writer::Restore << false << true << true;
    QTest::newRow("save through a link to the user's file") << Writer::Save << true << false << false;
    QTest::newRow("restore through a link to the user's file") << Writer::Restore << true << false << false;
}

// Root in a user's game folder, where the user planted a slot file that
// leads to a file of root's and a copy to restore over it: root's file is
// neither written nor copied. What leads to the user's own files is theirs
// to have written.
void TestRestoreCopy::plantedLinksAndFiles()
{
    QFETCH(Writer, writer);
    QFETCH(bool, linked);
    QFETCH(bool, targetRoots);
    QFETCH(bool, refused);
    if (!testsupport::runningAsRoot())
        QSKIP("a run as root in another user's folder needs root");

    const QByteArray held = saveBytes(testsupport::FullSize, 3);
    const QByteArray planted = saveBytes(testsupport::FullSize, 4);
    // Root's file lies outside the game folder; the user's inside it.
    const QString target = targetRoots ? m_state->filePath(QStringLiteral("roots")) : path(QStringLiteral("mine"));
    QVERIFY(writeFile(target, held));
    QVERIFY(setMode(target, 0644));
    if (!targetRoots)
        QVERIFY(testsupport::giveToChildUser(target));
    if (linked) {
        QVERIFY(QFile::link(target, path(Slot)));
        QVERIFY(testsupport::giveToChildUser(path(Slot)));
    } else {
        QVERIFY(::link(QFile::encodeName(target).constData(), "konung3.sa3") == 0);
    }
    QVERIFY(seedCopy(QStringLiteral("konung3.sa3.2026-12-01_08-00-00"), planted));
    for (const QString &made :
         {m_game->path(), folderPath(), folderPath() + QStringLiteral("/konung3.sa3.2026-12-01_08-00-00")})
        QVERIFY(testsupport::giveToChildUser(made));

    QString raised;
    try {
        if (writer == Writer::Save) {
            SaveBackups run;
            (void)writeMember(
                "konung3.sa3", 1, [](std::string_view) { return 77; }, run);
        } else {
            const std::vector<BackupCopy> listed = listBackupCopies("konung3.sa3");
            QCOMPARE(listed.size(), std::size_t(1));
            (void)restoreBackupCopy("konung3.sa3", listed.front(), CopyTime);
        }
    } catch (const std::exception &error) {
        raised = QString::fromUtf8(error.what());
    }

    QCOMPARE(raised, refused ? QStringLiteral("File access denied") : QString());
    QCOMPARE(readFile(target) == held, refused);
    if (!refused && writer == Writer::Restore)
        QVERIFY(readFile(target) == planted);
    // Root's bytes went into no copy either.
    const QStringList made = copies();
    QCOMPARE(made.size(), refused ? 1 : 2);
    QVERIFY2(!QFileInfo::exists(stateHome()), "a copy went to the state folder");
}

QTEST_GUILESS_MAIN(TestRestoreCopy)
#include "tst_restorecopy.moc"
