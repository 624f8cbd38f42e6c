// lib
#include "currentfolder.h"
#include "filekind.h"
#include "savefixture.h"
#include "saveslots.h"
#include "unprivileged.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <memory>

using fileio::IoError;
using namespace savegame;
using testsupport::CurrentFolderScope;
using testsupport::FileKind;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// A name padded with NULs to one 50-byte catalog field.
QByteArray field(const QByteArray &name)
{
    // The name may have at most 50 bytes. "Start" gets 45 NULs, a full 50-byte name gets none. A
    // longer one would come back uncut and push the fields after it out of place.
    return name + QByteArray(50 - name.size(), '\0');
}

// Eleven expected names; the ones not given are empty.
QList<QByteArray> names(QList<QByteArray> given)
{
    // The catalog test indexes the list with slots 0 to 10, so a shorter one would be read past
    // its end.
    while (given.size() < 11)
        given << QByteArray();
    return given;
}

// Characters that differ by position, so a field cut in the wrong place shows.
QByteArray line(int length)
{
    // Has no CR, LF or NUL, so a line made of it ends only where a row puts an ending.
    static const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray bytes;
    // Steps of 7 through 62 characters meet each one once before repeating, and i / 62 shifts
    // every further block by one: position 0 gives A, position 1 gives H, position 62 gives B
    // instead of A again. Positions 49, 50 and 51 give h, o and v, so a field cut one byte off
    // starts with the wrong letter.
    for (int i = 0; i < length; ++i)
        bytes += alphabet[(i * 7 + i / 62) % alphabet.size()];
    return bytes;
}

// 1 where the slot given is available.
const testsupport::ChildJob Probe("probe", [](const testsupport::JobArguments &arguments) {
    // The child hands back a number, so whether the probe found the slot available is turned into
    // 1 or 0.
    return savegame::probeSlot(SaveSlot(arguments.number(0))).has_value() ? 1 : 0;
});

// 1 where the catalog names the slot given first by the name given second.
const testsupport::ChildJob CatalogName("catalog name", [](const testsupport::JobArguments &arguments) {
    // The names are compared inside the child, since only a number comes back. A read that throws
    // ends the job as Raised, which the test can tell from a 0 for another name.
    return readCatalogName(SaveSlot(arguments.number(0))) == arguments.text(1) ? 1 : 0;
});

// Linux lists a process's open descriptors as links in this folder. The System filter lets pipes,
// sockets and devices through, which Files alone would drop. The number means something only next
// to another one taken the same way.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

// Covers slot file names, the probe for an available slot and the names read from the catalog. The
// probe and readCatalogName() take a slot but no folder, so they work in the current directory.
// Rows that depend on mode bits run in a child process started for the test folder, the others
// enter the folder through CurrentFolderScope.
class TestSaveSlots : public QObject
{
    Q_OBJECT

public:
    // Called before the application object exists. A child process does its job here instead of
    // running the tests.
    static void initMain() { testsupport::runChildJobIfAsked<QCoreApplication>(); }

private slots:
    void init();

    void slotFileName_data();
    void slotFileName();
    void gameFileName_data();
    void gameFileName();
    void probeSlot_data();
    void probeSlot();
    void catalogNames_data();
    void catalogNames();
    void catalogFailure_data();
    void catalogFailure();
    void leavesNothingOpen();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Gives every data row an empty folder of its own. Assigning the new one deletes the previous
// QTemporaryDir and with it the files on disk.
void TestSaveSlots::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
}

void TestSaveSlots::slotFileName_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "konung3.sa0";
    QTest::newRow("1") << 1 << "konung3.sa1";
    QTest::newRow("2") << 2 << "konung3.sa2";
    QTest::newRow("3") << 3 << "konung3.sa3";
    QTest::newRow("4") << 4 << "konung3.sa4";
    QTest::newRow("5") << 5 << "konung3.sa5";
    QTest::newRow("6") << 6 << "konung3.sa6";
    QTest::newRow("7") << 7 << "konung3.sa7";
    QTest::newRow("8") << 8 << "konung3.sa8";
    QTest::newRow("9") << 9 << "konung3.sa9";
    // The slot stays a single character, so all eleven names have the same length. "konung3.sa10"
    // is no slot's name, as the next table checks.
    QTest::newRow("10 ends in a") << 10 << "konung3.saa";
}

void TestSaveSlots::slotFileName()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(savegame::slotFileName(slot)), name);
}

// What the game folder search and the copies' clean-up take for the game's
// own files.
void TestSaveSlots::gameFileName_data()
{
    // The refused names each miss a real one by a little: one letter too far, one character short
    // or long, another case, a suffix. A match by prefix or one that ignores case would let some
    // of them through.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("game");
    QTest::newRow("first slot") << QByteArray("konung3.sa0") << true;
    QTest::newRow("tenth slot") << QByteArray("konung3.sa9") << true;
    QTest::newRow("eleventh slot") << QByteArray("konung3.saa") << true;
    QTest::newRow("catalog") << QByteArray("konung3.sav") << true;
    QTest::newRow("a letter past the slots") << QByteArray("konung3.sab") << false;
    QTest::newRow("the stem alone") << QByteArray("konung3.sa") << false;
    QTest::newRow("two digits") << QByteArray("konung3.sa10") << false;
    QTest::newRow("another case") << QByteArray("KONUNG3.SA0") << false;
    QTest::newRow("a longer name") << QByteArray("konung3.sa0.bak") << false;
}

void TestSaveSlots::gameFileName()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, game);
    // The view carries its length, so the match cannot lean on a terminating NUL.
    QCOMPARE(isGameFileName(std::string_view(name.constData(), static_cast<std::size_t>(name.size()))), game);
}

// The slot probed and the name of the file laid out are separate columns, so that a row can put a
// file where the probe must not look.
void TestSaveSlots::probeSlot_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("file"); // the name something lies at
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<bool>("unprivileged");
    QTest::addColumn<bool>("available");

    // clang-format off
    QTest::newRow("empty file") << 0 << "konung3.sa0" << FileKind::Empty << false << true;
    QTest::newRow("full-length file, slot 10") << 10 << "konung3.saa" << FileKind::Writable << false << true;
    QTest::newRow("missing file") << 4 << "konung3.sa4" << FileKind::Missing << false << false;
    // Slot 1 is probed while only slot 2 has a file, so a neighbour's file must not make it
    // available.
    QTest::newRow("another slot's file") << 1 << "konung3.sa2" << FileKind::Writable << false << false;
    QTest::newRow("directory in its place") << 9 << "konung3.sa9" << FileKind::Folder << false << false;
    // Being readable is not enough: a slot counts as available only if its file can be written
    // too.
    QTest::newRow("read-only file") << 3 << "konung3.sa3" << FileKind::ReadOnly << true << false;
    QTest::newRow("read-only file, slot 10") << 10 << "konung3.saa" << FileKind::ReadOnly << true << false;
    QTest::newRow("read-only file, this user") << 3 << "konung3.sa3" << FileKind::ReadOnly << false << false;
    QTest::newRow("write-only file") << 5 << "konung3.sa5" << FileKind::WriteOnly << true << false;
    // The child can open a file at all, so its refusals come from the mode bits.
    QTest::newRow("writable file, unprivileged") << 3 << "konung3.sa3" << FileKind::Writable << true << true;
    // clang-format on
}

// Lays one file out, probes the slot in a child and then checks that the folder is unchanged.
void TestSaveSlots::probeSlot()
{
    QFETCH(int, slot);
    QFETCH(QString, file);
    QFETCH(FileKind, kind);
    QFETCH(bool, unprivileged);
    QFETCH(bool, available);

    QVERIFY(testsupport::openToChildUser(m_dir->path()));
    const QString path = m_dir->filePath(file);
    const QByteArray content = kind == FileKind::Empty ? QByteArray() : line(1142038);
    QVERIFY2(testsupport::makeFileKind(kind, path, content), "cannot make the fixture");
    testsupport::ModeRestorer restore(path, 0644);

    const testsupport::ChildOutcome outcome = testsupport::runAs(unprivileged, m_dir->path(), Probe, {slot});
    // Holds for the unavailable rows too: the probe answers with an empty result where opening a
    // save file would throw.
    QVERIFY2(outcome.kind == testsupport::ChildOutcome::Returned, qPrintable(testsupport::describe(outcome)));
    QCOMPARE(outcome.value == 1, available);

    // The probe neither creates nor changes a file.
    const QString probed = m_dir->filePath(QString::fromStdString(savegame::slotFileName(slot)));
    // The paths differ only in the row with another slot's file. A folder has no content to
    // compare, and a write-only file cannot be read back by its owner while its mode still stands.
    if (kind == FileKind::Missing || probed != path)
        QVERIFY2(!QFileInfo::exists(probed), "the probe created the slot file");
    else if (kind != FileKind::Folder && kind != FileKind::WriteOnly)
        QVERIFY2(readFile(path) == content, "the probe changed the slot file");
}

// Each row gives a catalog's raw bytes and the eleven names it must yield. Names are cut from the
// first line in steps of 50 bytes and end at the first NUL. CR LF or a bare LF ends the line, and
// a CR not followed by LF is skipped without being counted.
void TestSaveSlots::catalogNames_data()
{
    QTest::addColumn<QByteArray>("catalog");
    QTest::addColumn<QList<QByteArray>>("expected");

    {
        // The line(50) field has no NUL to end it and line(49) just one, so a reader that runs on
        // past the field's edge or stops a byte early shows.
        const QList<QByteArray> given{"Start",
                                      "\xD3 \xF1\xF2\xE5\xED \xCA\xF0\xE5\xEC\xEB\xFF", // cp1251
                                      line(50),
                                      "",
                                      "after an empty one",
                                      "x",
                                      "Slot six",
                                      "Seven",
                                      line(49),
                                      "Nine",
                                      "Last"};
        QByteArray bytes;
        for (const QByteArray &name : given)
            bytes += field(name);
        QTest::newRow("eleven fields padded with NULs") << bytes + "\r\nsecond line is never used\r\n" << given;
    }
    // DEF stands on the second line and must not turn up as slot 1's name.
    QTest::newRow("one name per line") << QByteArray("ABC\r\nDEF") << names({"ABC"});
    QTest::newRow("line feed without carriage return") << QByteArray("ABC\nDEF") << names({"ABC"});
    // 120 characters fill two fields and leave 20 for the third. The long second line would show
    // if the reader went on past the line end to fill that field.
    QTest::newRow("first line of 120 characters")
        << line(120) + "\r\n" + line(200) << names({line(120).mid(0, 50), line(120).mid(50, 50), line(120).mid(100)});
    // The length is given because a plain C string would stop at the embedded NUL. What follows
    // the NUL is dropped from the name but still takes up its place, so NEXT begins at byte 50.
    QTest::newRow("sixth byte NUL") << field(QByteArray("HELLO\0WORLD and more", 20).leftJustified(50, 'x'))
            + field("NEXT") << names({"HELLO", "NEXT"});
    {
        // The CR is dropped and not counted: the fields after it are cut
        // one byte further on in the file.
        const QByteArray text = line(130);
        const QByteArray withCr = text.left(20) + '\r' + text.mid(20);
        QTest::newRow("lone carriage return in the first field")
            << withCr << names({text.mid(0, 50), text.mid(50, 50), text.mid(100)});
        // The CRs stand before characters 70 and 110 of the text. Slot 0 is untouched, slot 1
        // takes 51 bytes of the file, and slot 2 starts at file byte 101 and skips the second CR.
        const QByteArray withTwo = text.left(70) + '\r' + text.mid(70, 40) + '\r' + text.mid(110);
        QTest::newRow("lone carriage returns in later fields")
            << withTwo << names({text.mid(0, 50), text.mid(50, 50), text.mid(100)});
    }
    // The first CR has no LF after it and is skipped, the second ends the line together with the
    // LF.
    QTest::newRow("CR CR LF ends the line") << QByteArray("AB\r\r\nCD") << names({"AB"});
    // An empty catalog is no failure: it gives eleven empty names, unlike a missing one, which
    // throws.
    QTest::newRow("empty file") << QByteArray() << names({});
    QTest::newRow("exactly 50 bytes") << line(50) << names({line(50)});
    // No byte follows this CR, so it is a lone one and slot 1 keeps just the ten characters before
    // it.
    QTest::newRow("carriage return at the very end") << line(60) + '\r' << names({line(60).left(50), line(60).mid(50)});
    // The first field is full before the LF is reached. The line end must still be seen on the way
    // to slot 1, or the second line would be taken for its name.
    QTest::newRow("line feed right after a full field") << line(50) + '\n' + line(50) << names({line(50)});
    // Here the CR must not be taken for the first character of slot 1.
    QTest::newRow("CR LF right after a full field") << line(50) + "\r\n" + line(50) << names({line(50)});
    // The literals are split after \x1A because a hex escape takes in every hex digit that
    // follows, and C, D and E are such digits.
    QTest::newRow("0x1A is an ordinary byte") << field("AB\x1A"
                                                       "CD")
            + field("E\x1A")
                                              << names({"AB\x1A"
                                                        "CD",
                                                        "E\x1A"});
    {
        QByteArray high;
        // The counter is an int because a char could not go past 0xFF to end the loop. It makes
        // 128 bytes, which fill two fields and 28 bytes of a third.
        for (int b = 0x80; b <= 0xFF; ++b)
            high += char(b);
        QTest::newRow("bytes 0x80 to 0xFF kept raw") << field(high.mid(0, 50)) + field(high.mid(50, 50))
                + field(high.mid(100)) + "\r\n" << names({high.mid(0, 50), high.mid(50, 50), high.mid(100)});
    }
    // Many dropped CRs push the line end of the first field far into the file.
    QTest::newRow("CR LF after thousands of lone CRs") << "AB" + QByteArray(4093, '\r') + "\r\nZZ" << names({"AB"});
    // AB and the CRs take up 4096 bytes, so C is the byte at offset 4096 and still the third
    // character of the name. In the row above, the CR of the line end is at 4095 and its LF at
    // 4096, so a reader taking 4096 bytes at a time would meet the pair split in two.
    QTest::newRow("text after thousands of lone CRs") << "AB" + QByteArray(4094, '\r') + "C" << names({"ABC"});
}

void TestSaveSlots::catalogNames()
{
    QFETCH(QByteArray, catalog);
    QFETCH(QList<QByteArray>, expected);

    QVERIFY(writeFile(m_dir->filePath("konung3.sav"), catalog));
    // Must stay alive through the loop, because readCatalogName() is given no folder. Without the
    // check that it was entered, the reads could meet some other folder's catalog.
    const CurrentFolderScope inside(m_dir->path());
    QVERIFY(inside.entered());
    for (int slot = 0; slot < 11; ++slot) {
        const std::string name = readCatalogName(slot);
        // Names may hold control and high bytes, so the message shows them percent-encoded, with
        // spaces kept readable. The three texts go into one arg() call, which fills the markers in
        // a single pass: in a chain of calls the "%1A" of an encoded 0x1A byte would itself be
        // taken for marker 1. That call takes only strings, hence the number made into one.
        QVERIFY2(QByteArray::fromStdString(name) == expected[slot],
                 qPrintable(QStringLiteral("slot %1 reads \"%2\", expected \"%3\"")
                                .arg(QString::number(slot),
                                     QString::fromLatin1(QByteArray::fromStdString(name).toPercentEncoding(" ")),
                                     QString::fromLatin1(expected[slot].toPercentEncoding(" ")))));
        // Reading by the full path must give the same name as reading from the current folder.
        QCOMPARE(readCatalogNameFrom(m_dir->filePath("konung3.sav").toStdString(), slot), name);
    }
    QVERIFY2(readFile(m_dir->filePath("konung3.sav")) == catalog, "reading changed the catalog");
}

void TestSaveSlots::catalogFailure_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<bool>("unprivileged");
    QTest::addColumn<int>("code"); // 0: reads the slots' names
    QTest::addColumn<QString>("message");

    QTest::newRow("missing catalog") << FileKind::Missing << false << 2 << "File not found";
    QTest::newRow("directory named konung3.sav") << FileKind::Folder << false << 5 << "File access denied";
    QTest::newRow("catalog nobody may read") << FileKind::WriteOnly << true << 5 << "File access denied";
    // Reading needs no write access.
    QTest::newRow("read-only catalog reads") << FileKind::ReadOnly << true << 0 << "";
}

// Reads two slots in a child for each kind of catalog and expects either both names or the same
// error for both.
void TestSaveSlots::catalogFailure()
{
    QFETCH(FileKind, kind);
    QFETCH(bool, unprivileged);
    QFETCH(int, code);
    QFETCH(QString, message);

    QVERIFY(testsupport::openToChildUser(m_dir->path()));
    const QString path = m_dir->filePath("konung3.sav");
    // Only slots 0 and 1 have a name here, and the line ends long before slot 10.
    const QByteArray catalog = field("Name") + field("Other") + "\r\n";
    QVERIFY2(testsupport::makeFileKind(kind, path, catalog), "cannot make the fixture");
    testsupport::ModeRestorer restore(path, 0644);

    // The first slot's name and the last one's, which the catalog leaves empty.
    for (const auto &[slot, name] : {std::pair{0, "Name"}, std::pair{10, ""}}) {
        // Slot 10 must fail like slot 0: an unreadable catalog may not pass for one that merely
        // leaves the slot empty.
        const testsupport::ChildOutcome outcome
            = testsupport::runAs(unprivileged, m_dir->path(), CatalogName, {slot, name});
        const QString where = QStringLiteral("slot %1: ").arg(slot) + testsupport::describe(outcome);
        if (code == 0) {
            QVERIFY2(outcome.kind == testsupport::ChildOutcome::Returned, qPrintable(where));
            QVERIFY2(outcome.value == 1, qPrintable(where + QStringLiteral(", another name")));
        } else {
            QVERIFY2(outcome.kind == testsupport::ChildOutcome::Raised, qPrintable(where));
            QCOMPARE(outcome.code, code);
            QCOMPARE(QString::fromStdString(outcome.message), message);
        }
    }
    // The write-only catalog cannot be read back and the folder has no bytes to compare, so
    // neither is checked.
    if (kind == FileKind::Missing)
        QVERIFY2(!QFileInfo::exists(path), "reading created the catalog");
    else if (kind == FileKind::ReadOnly)
        QVERIFY2(readFile(path) == catalog, "reading changed the catalog");
}

// Every probe and catalog read closes what it opened, also after a failure.
void TestSaveSlots::leavesNothingOpen()
{
    // Gives the probe all its ways out: slot 0 has a file, slot 1 a folder in its place, and slots
    // 2 to 10 have nothing.
    QVERIFY(writeFile(m_dir->filePath("konung3.sa0"), QByteArray()));
    QVERIFY(QDir(m_dir->path()).mkdir("konung3.sa1"));
    QVERIFY(writeFile(m_dir->filePath("konung3.sav"), field("Name") + "\r\n"));
    const CurrentFolderScope inside(m_dir->path());
    QVERIFY(inside.entered());

    // Counted after the folder was entered, so whatever that holds open is in both counts.
    const int before = openDescriptors();
    // 220 probes and as many reads, so even a descriptor lost on a single slot would add up to 20.
    for (int round = 0; round < 20; ++round) {
        for (int slot = 0; slot < 11; ++slot) {
            (void)savegame::probeSlot(slot).has_value();
            (void)readCatalogName(slot);
        }
    }
    // Puts a folder in the catalog's place, so that the reads below fail and the error path is
    // counted too. The bare names are resolved in the folder entered above.
    QVERIFY(QFile::remove("konung3.sav"));
    QVERIFY(QDir().mkdir("konung3.sav"));
    // The remainder keeps the slot within 0 to 10 while the rounds go on to 19.
    for (int round = 0; round < 20; ++round)
        QVERIFY_THROWS_EXCEPTION(IoError, (void)readCatalogName(round % 11));
    QCOMPARE(openDescriptors(), before);
    // The loops threw the probe's answers away. This confirms that the fixture did give one slot
    // that is available and one that is not.
    QVERIFY(savegame::probeSlot(0).has_value());
    QVERIFY(!savegame::probeSlot(1).has_value());
}

// Needs no display, as it creates only a QCoreApplication. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSaveSlots)
#include "tst_saveslots.moc"
