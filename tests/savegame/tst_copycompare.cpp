// A listed copy against the slot file now, member by member and field by
// field, and read under the rules it was listed by. Run in a temporary game
// folder that is the current directory.

// lib
#include "copycompare.h"
#include "copyfolders.h"

// Qt
#include <QTest>

// POSIX
#include <sys/stat.h>

using namespace copytest;

namespace {

// Offsets as the file format gives them: one change of the copy's, written
// into it after the slot file's bytes.
struct CopyEdit
{
    qint64 offset;
    int bytes; // 1 or 2 (a word, low byte first)
    int value;
};

using CopyEdits = QList<CopyEdit>;

} // namespace

Q_DECLARE_METATYPE(CopyEdit)

class TestCopyCompare : public CopyFolders
{
    Q_OBJECT

private slots:
    void init() { makeFolders(); }
    void cleanup() { removeFolders(); }

    void copyComparedWithTheSlot_data();
    void copyComparedWithTheSlot();
    void copyReadUnderTheFileRules_data();
    void copyReadUnderTheFileRules();
};

void TestCopyCompare::copyComparedWithTheSlot_data()
{
    QTest::addColumn<CopyEdits>("edits");
    QTest::addColumn<qint64>("extra"); // bytes appended to the copy
    QTest::addColumn<bool>("sameBytes");
    QTest::addColumn<int>("partyInCopy");
    // member, edit, in the copy, now
    QTest::addColumn<QStringList>("changes");

    QTest::newRow("the same bytes") << CopyEdits{} << qint64(0) << true << 2 << QStringList{};
    QTest::newRow("a byte beyond every field")
        << CopyEdits{{1000, 1, 0x5A}} << qint64(0) << false << 2 << QStringList{};
    QTest::newRow("longer") << CopyEdits{} << qint64(1) << false << 2 << QStringList{};
    QTest::newRow("the hero's gold word")
        << CopyEdits{{1136790, 2, 1300}} << qint64(0) << false << 2 << QStringList{"0 ZOLOTO 1300 2222"};
    QTest::newRow("fighter 2's level and the hero's first weapon")
        << CopyEdits{{1137937, 1, 21}, {1136816, 2, 513}} << qint64(0) << false << 2
        << QStringList{"0 Edit1 513 7", "1 UROVEN 21 22"};
    // The copy's party of three brings fighter 3 into the comparison.
    QTest::newRow("a larger party") << CopyEdits{{285805, 1, 3}, {1138838 + 108, 1, 99}} << qint64(0) << false << 3
                                    << QStringList{"2 SIL 99 4"};
    // The hero's id byte is no field a player edits.
    QTest::newRow("the hero's id") << CopyEdits{{1136909, 1, 5}} << qint64(0) << false << 2 << QStringList{};
}

// A copy against the slot file now, member by member and field by field.
void TestCopyCompare::copyComparedWithTheSlot()
{
    QFETCH(CopyEdits, edits);
    QFETCH(qint64, extra);
    QFETCH(bool, sameBytes);
    QFETCH(int, partyInCopy);
    QFETCH(QStringList, changes);

    QByteArray slot = saveBytes(testsupport::FullSize, 3);
    slot[285805] = 2;
    slot[1136790] = char(2222 & 0xFF);
    slot[1136791] = char(2222 >> 8);
    slot[1136816] = 7;
    slot[1136817] = 0;
    slot[1137937] = 22;
    slot[1138838 + 108] = 4;
    QByteArray copy = slot + saveBytes(extra, 9);
    for (const CopyEdit &edit : edits) {
        copy[edit.offset] = char(edit.value & 0xFF);
        if (edit.bytes == 2)
            copy[edit.offset + 1] = char(edit.value >> 8);
    }
    QVERIFY(writeFile(path(Slot), slot));
    QVERIFY(seedCopy(QStringLiteral("konung3.sa3.2026-12-01_08-00-00"), copy));
    const std::vector<BackupCopy> listed = listBackupCopies("konung3.sa3");
    QCOMPARE(listed.size(), std::size_t(1));

    const CopyComparison compared = compareWithSlot("konung3.sa3", listed.front());
    QCOMPARE(compared.sameBytes, sameBytes);
    QCOMPARE(compared.partyInCopy, partyInCopy);
    QCOMPARE(compared.partyNow, 2);
    QCOMPARE(qint64(compared.copySize), qint64(copy.size()));
    QCOMPARE(qint64(compared.slotSize), qint64(slot.size()));
    QStringList seen;
    for (const FieldChange &change : compared.changes)
        seen << QStringLiteral("%1 %2 %3 %4")
                    .arg(change.member)
                    .arg(QString::fromLatin1(change.row->edit.data(), qsizetype(change.row->edit.size())))
                    .arg(change.inCopy)
                    .arg(change.now);
    QCOMPARE(seen, changes);
}

void TestCopyCompare::copyReadUnderTheFileRules_data()
{
    QTest::addColumn<QString>("planted"); // what stands at the copy's name once listed
    QTest::addColumn<QString>("message");
    QTest::newRow("gone") << "nothing"
                          << "File not found";
    QTest::newRow("a link to a file") << "link"
                                      << "File access denied";
    // Opening a FIFO to read it would wait for a writer.
    QTest::newRow("a FIFO") << "fifo"
                            << "File access denied";
    QTest::newRow("a folder") << "folder"
                              << "File access denied";
}

// Listed, then replaced: the comparison looks before it opens, and reads
// only a regular file of the copy's own name.
void TestCopyCompare::copyReadUnderTheFileRules()
{
    QFETCH(QString, planted);
    QFETCH(QString, message);
    QVERIFY(writeFile(path(Slot), saveBytes(testsupport::FullSize, 3)));
    const QString copyPath = folderPath() + QStringLiteral("/konung3.sa3.2026-12-01_08-00-00");
    QVERIFY(seedCopy(QStringLiteral("konung3.sa3.2026-12-01_08-00-00"), saveBytes(testsupport::FullSize, 4)));
    const std::vector<BackupCopy> listed = listBackupCopies("konung3.sa3");
    QCOMPARE(listed.size(), std::size_t(1));
    QVERIFY(QFile::remove(copyPath));
    const QString elsewhere = path(QStringLiteral("elsewhere.sa3"));
    QVERIFY(writeFile(elsewhere, saveBytes(testsupport::FullSize, 5)));
    if (planted == QLatin1String("link"))
        QVERIFY(QFile::link(elsewhere, copyPath));
    else if (planted == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(copyPath).constData(), 0644) == 0);
    else if (planted == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(copyPath));

    QString raised;
    try {
        (void)compareWithSlot("konung3.sa3", listed.front());
    } catch (const std::exception &error) {
        raised = QString::fromUtf8(error.what());
    }
    QCOMPARE(raised, message);
}

QTEST_GUILESS_MAIN(TestCopyCompare)
#include "tst_copycompare.moc"
