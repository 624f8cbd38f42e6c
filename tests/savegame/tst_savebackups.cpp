// The run's memory of copies: one copy per file and run, told apart by the
// file's identity rather than its name, and the copy the run made of the
// file a name stands for. Run in a temporary game folder that is the
// current directory.

// lib
#include "copyfolders.h"
#include "savebackups.h"

// Qt
#include <QTest>

// POSIX
#include <unistd.h>

using namespace copytest;

namespace {

// How a slot file comes to stand under its name again between two saves.
enum class Replacement { RenamedOver, WrittenInPlace, SameFileRenamedOver };

} // namespace

Q_DECLARE_METATYPE(Replacement)

class TestSaveBackups : public CopyFolders
{
    Q_OBJECT

private slots:
    void init() { makeFolders(); }
    void cleanup() { removeFolders(); }

    void oneCopyPerSlotFileAndRun();
    void slotReplacedUnderItsName_data();
    void slotReplacedUnderItsName();
};

void TestSaveBackups::oneCopyPerSlotFileAndRun()
{
    const QByteArray before3 = saveBytes(4096, 3);
    const QByteArray before4 = saveBytes(4096, 4);
    QVERIFY(writeFile(path(Slot), before3));
    QVERIFY(writeFile(path(QStringLiteral("konung3.sa4")), before4));

    SaveBackups run;
    QVERIFY(!run.copyOf("konung3.sa3"));
    run.copyBeforeFirstWrite("konung3.sa3", openSlot().get());
    QStringList made = copies();
    QCOMPARE(made.size(), 1);
    QVERIFY2(isCopyNamedNow(made[0], Slot), qPrintable(made[0]));
    // The run tells where the copy is, by its whole path.
    const QString copy3 = QFileInfo(folderPath() + QLatin1Char('/') + made[0]).absoluteFilePath();
    QCOMPARE(pathOf(run.copyOf("konung3.sa3")), copy3);
    QVERIFY(!run.copyOf("konung3.sa4"));

    // The run's later saves of the slot copy nothing: the copy keeps the
    // file as it was before the run.
    QVERIFY(writeFile(path(Slot), saveBytes(4096, 33)));
    run.copyBeforeFirstWrite("konung3.sa3", openSlot().get());
    QCOMPARE(copies(), made);
    QVERIFY(readFile(folderPath() + QLatin1Char('/') + made[0]) == before3);
    QCOMPARE(pathOf(run.copyOf("konung3.sa3")), copy3);

    // Another slot file gets its own.
    run.copyBeforeFirstWrite("konung3.sa4", openSlot(QStringLiteral("konung3.sa4")).get());
    const QStringList both = copies();
    QCOMPARE(both.size(), 2);
    const QString copy4 = both[0] == made[0] ? both[1] : both[0];
    QVERIFY2(isCopyNamedNow(copy4, QStringLiteral("konung3.sa4")), qPrintable(copy4));
    QVERIFY(readFile(folderPath() + QLatin1Char('/') + copy4) == before4);

    // The next run copies again.
    SaveBackups nextRun;
    nextRun.copyBeforeFirstWrite("konung3.sa3", openSlot().get());
    QCOMPARE(copies().size(), 3);
}

void TestSaveBackups::slotReplacedUnderItsName_data()
{
    QTest::addColumn<Replacement>("replacement");
    QTest::addColumn<bool>("copiedAgain");
    QTest::newRow("another file renamed over it") << Replacement::RenamedOver << true;
    QTest::newRow("the same file written in place") << Replacement::WrittenInPlace << false;
    QTest::newRow("a second name of the same file renamed over it") << Replacement::SameFileRenamedOver << false;
}

// The run's first write to each file is preceded by its copy, whatever
// name it stands under, and the run names the copy of the file it wrote.
void TestSaveBackups::slotReplacedUnderItsName()
{
    QFETCH(Replacement, replacement);
    QFETCH(bool, copiedAgain);

    const QByteArray first = saveBytes(4096, 3);
    const QByteArray second = saveBytes(4096, 7);
    QVERIFY(writeFile(path(Slot), first));
    SaveBackups run;
    run.copyBeforeFirstWrite("konung3.sa3", openSlot().get());
    const QStringList once = copies();
    QCOMPARE(once.size(), 1);

    switch (replacement) {
    case Replacement::RenamedOver:
        QVERIFY(writeFile(path(QStringLiteral("n")), second));
        QVERIFY(::rename("n", "konung3.sa3") == 0);
        break;
    case Replacement::WrittenInPlace: QVERIFY(writeFile(path(Slot), second)); break;
    case Replacement::SameFileRenamedOver:
        QVERIFY(::link("konung3.sa3", "n") == 0);
        QVERIFY(::rename("n", "konung3.sa3") == 0);
        break;
    }
    run.copyBeforeFirstWrite("konung3.sa3", openSlot().get());

    const QStringList made = copies();
    QCOMPARE(made.size(), copiedAgain ? 2 : 1);
    const QString named = pathOf(run.copyOf("konung3.sa3"));
    if (copiedAgain) {
        const QString fresh = made[0] == once[0] ? made[1] : made[0];
        QCOMPARE(named, shownPath(fresh));
        QVERIFY2(readFile(named) == second, "the copy is not of the file written now");
    } else {
        QCOMPARE(named, shownPath(once[0]));
    }
    QVERIFY(readFile(shownPath(once[0])) == first);
}

QTEST_GUILESS_MAIN(TestSaveBackups)
#include "tst_savebackups.moc"
