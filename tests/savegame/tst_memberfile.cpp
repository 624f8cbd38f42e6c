// A member read and saved as its span of 128 bytes, without any window: each
// field at the game's offset and width for every member, values unsigned
// when read and cut to their low bits when saved, files that end inside the
// fields, the order in which a save asks for values and checks the file, a
// save that changes nothing, and one that writes only the player's changes
// over what another program wrote. Run in a temporary game folder that is
// the current directory.

// lib
#include "currentfolder.h"
#include "fieldvalue.h"
#include "ioerror.h"
#include "memberfile.h"
#include "savefixture.h"

// Qt
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <memory>

// POSIX
#include <fcntl.h>
#include <sys/stat.h>

using namespace savegame;
using fileio::IoError;
using testsupport::readFile;
using testsupport::saveBytes;
using testsupport::writeFile;

namespace {

const QString Slot = QStringLiteral("konung3.sa5");
const std::string SlotName = "konung3.sa5";

// The order in which a save asks for the values and checks that each field
// lies inside the file: every byte first, then the words, the second weapon
// before the armour.
const QStringList SaveOrder{"UROVEN", "ATAKA",  "BRONYA", "ZOU",    "ZOO",    "ZOYA",   "ZOH",    "OHAR",   "ONAV",
                            "Edit4",  "Edit5",  "Edit6",  "Edit7",  "Edit8",  "Edit9",  "Edit10", "Edit11", "Edit12",
                            "Edit13", "Edit14", "Edit15", "Edit16", "Edit17", "Edit18", "Edit19", "Edit20", "Edit21",
                            "Edit22", "Edit23", "Edit24", "Edit25", "Edit26", "LOV",    "HAR",    "SIL",    "VIN",
                            "ZOLOTO", "Edit1",  "Edit3",  "Edit2",  "Edit35", "Edit36"};

QString editName(std::string_view edit)
{
    return QString::fromLatin1(edit.data(), qsizetype(edit.size()));
}

// What the editor hands a save: the values the file shows for `member`,
// with `changes` in place of some.
FieldSource shownWith(int member, const QHash<QString, std::int32_t> &changes = {})
{
    const MemberFields shown = readMember(SlotName, member);
    return [shown, changes](std::string_view edit) {
        return changes.value(editName(edit), std::int32_t(shown.valueOf(edit)));
    };
}

// Every field of the member with each of its bits flipped, at the literal
// offsets: no byte of any field keeps its value.
QHash<QString, std::int32_t> everyBitFlipped(const QByteArray &bytes, int member)
{
    QHash<QString, std::int32_t> flipped;
    for (const testsupport::Field &f : testsupport::Fields)
        flipped.insert(QString::fromLatin1(f.edit),
                       testsupport::valueAt(bytes, member, f) ^ (f.bits == 16 ? 0xFFFF : 0xFF));
    return flipped;
}

} // namespace

class TestMemberFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void members_data();
    void readFieldsAtTheirOffsets_data() { members_data(); }
    void readFieldsAtTheirOffsets();
    void saveWritesTheFieldsInPlace_data() { members_data(); }
    void saveWritesTheFieldsInPlace();
    void readIsUnsigned_data();
    void readIsUnsigned();
    void saveStoresLowBits_data();
    void saveStoresLowBits();
    void fileEndsInsideTheFields_data();
    void fileEndsInsideTheFields();
    void partySize_data();
    void partySize();
    void saveAsksAndChecksInOrder_data();
    void saveAsksAndChecksInOrder();
    void unchangedSaveWritesNothing();
    void saveKeepsWhatAnotherProgramWrote_data();
    void saveKeepsWhatAnotherProgramWrote();

private:
    QString path(const QString &name) const { return m_game->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_game;
    std::unique_ptr<testsupport::CurrentFolderScope> m_inGame;
};

void TestMemberFile::init()
{
    m_game = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_game->isValid(), qPrintable(m_game->errorString()));
    m_inGame = std::make_unique<testsupport::CurrentFolderScope>(m_game->path());
    QVERIFY(m_inGame->entered());
}

void TestMemberFile::cleanup()
{
    m_inGame.reset();
    m_game.reset();
}

void TestMemberFile::members_data()
{
    QTest::addColumn<int>("member");
    QTest::newRow("hero") << 0;
    for (int member = 1; member < 6; ++member)
        QTest::addRow("fighter %d", member + 1) << member;
}

// Member k's fields lie 1024 * k after the hero's; HeroId is the hero's alone.
void TestMemberFile::readFieldsAtTheirOffsets()
{
    QFETCH(int, member);
    const QByteArray bytes = saveBytes();
    QVERIFY(writeFile(path(Slot), bytes));

    const MemberFields fields = readMember(SlotName, member);
    for (const testsupport::Field &f : testsupport::Fields)
        QVERIFY2(int(fields.valueOf(f.edit)) == testsupport::valueAt(bytes, member, f), f.edit);
    QCOMPARE(fields.heroId.has_value(), member == 0);
    if (fields.heroId)
        QCOMPARE(int(*fields.heroId), testsupport::byteAt(bytes, 1136909));
}

// A save of new values changes exactly the member's 42 fields: neither
// HeroId nor the bytes between the fields, nor any other member.
void TestMemberFile::saveWritesTheFieldsInPlace()
{
    QFETCH(int, member);
    const QByteArray before = saveBytes();
    QVERIFY(writeFile(path(Slot), before));
    const QHash<QString, std::int32_t> flipped = everyBitFlipped(before, member);

    SaveBackups copies;
    QCOMPARE(writeMember(SlotName, member, shownWith(member, flipped), copies), SaveOutcome::Written);

    QByteArray expected = before;
    for (const testsupport::Field &f : testsupport::Fields)
        testsupport::putValue(expected, member, f, flipped.value(QString::fromLatin1(f.edit)));
    const QByteArray after = readFile(path(Slot));
    QVERIFY2(after == expected, qPrintable(testsupport::firstDifference(after, expected)));
}

void TestMemberFile::readIsUnsigned_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<uint>("value");
    QTest::newRow("word FF FF") << "ZOLOTO" << qint64(1136790) << QByteArray("\xFF\xFF") << 65535u;
    QTest::newRow("word low byte first") << "ZOLOTO" << qint64(1136790) << QByteArray("\x34\x12") << 0x1234u;
    QTest::newRow("word top bit set") << "Edit36" << qint64(1136838) << QByteArray("\x00\x80", 2) << 32768u;
    QTest::newRow("byte C8") << "UROVEN" << qint64(1136913) << QByteArray("\xC8") << 200u;
    QTest::newRow("byte FF") << "BRONYA" << qint64(1136917) << QByteArray("\xFF") << 255u;
    QTest::newRow("byte 80") << "ZOU" << qint64(1136840) << QByteArray("\x80") << 128u;
}

void TestMemberFile::readIsUnsigned()
{
    QFETCH(QString, edit);
    QFETCH(qint64, offset);
    QFETCH(QByteArray, stored);
    QFETCH(uint, value);

    QByteArray bytes = saveBytes(1136918);
    bytes.replace(offset, stored.size(), stored);
    QVERIFY(writeFile(path(Slot), bytes));
    QCOMPARE(uint(readMember(SlotName, 0).valueOf(edit.toStdString())), value);
}

void TestMemberFile::saveStoresLowBits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("stored");
    // Fighter 6's gold and level: the neighbours on both sides must survive.
    QTest::newRow("byte 300 stores 44") << "UROVEN" << qint64(300) << QByteArray("\x2C");
    QTest::newRow("byte -1 stores 255") << "UROVEN" << qint64(-1) << QByteArray("\xFF");
    QTest::newRow("byte 256 stores 0") << "UROVEN" << qint64(256) << QByteArray("\x00", 1);
    QTest::newRow("byte -128 stores 128") << "UROVEN" << qint64(-128) << QByteArray("\x80");
    QTest::newRow("byte int max stores 255") << "UROVEN" << qint64(2147483647) << QByteArray("\xFF");
    QTest::newRow("byte int min stores 0") << "UROVEN" << qint64(-2147483648LL) << QByteArray("\x00", 1);
    QTest::newRow("word 70000 stores 4464") << "ZOLOTO" << qint64(70000) << QByteArray("\x70\x11");
    QTest::newRow("word -1 stores 65535") << "ZOLOTO" << qint64(-1) << QByteArray("\xFF\xFF");
    QTest::newRow("word 4660 low byte first") << "ZOLOTO" << qint64(0x1234) << QByteArray("\x34\x12");
    QTest::newRow("word 65536 stores 0") << "ZOLOTO" << qint64(65536) << QByteArray("\x00\x00", 2);
    QTest::newRow("word -2 stores 65534") << "ZOLOTO" << qint64(-2) << QByteArray("\xFE\xFF");
    QTest::newRow("word int min stores 0") << "ZOLOTO" << qint64(-2147483648LL) << QByteArray("\x00\x00", 2);
}

// Values are cut to the field's width as two's complement, never checked.
void TestMemberFile::saveStoresLowBits()
{
    QFETCH(QString, edit);
    QFETCH(qint64, value);
    QFETCH(QByteArray, stored);

    const qint64 offset = edit == "ZOLOTO" ? 1141910 : 1142033;
    const QByteArray before = saveBytes();
    QVERIFY(writeFile(path(Slot), before));
    SaveBackups copies;
    (void)writeMember(SlotName, 5, shownWith(5, {{edit, std::int32_t(value)}}), copies);

    QByteArray expected = before;
    expected.replace(offset, stored.size(), stored);
    const QByteArray after = readFile(path(Slot));
    QVERIFY2(after == expected, qPrintable(testsupport::firstDifference(after, expected)));
}

void TestMemberFile::fileEndsInsideTheFields_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("member");
    QTest::addColumn<bool>("inside"); // every field of the member in the file

    QTest::newRow("hero, 1136917 bytes: armour rating beyond the end") << qint64(1136917) << 0 << false;
    QTest::newRow("hero, 1136918 bytes: every field") << qint64(1136918) << 0 << true;
    QTest::newRow("hero, 1136791 bytes: gold word half inside") << qint64(1136791) << 0 << false;
    QTest::newRow("hero, empty file") << qint64(0) << 0 << false;
    // The file ends at byte 60 of fighter 6's record, inside the skills.
    QTest::newRow("hero, file ending inside fighter 6") << qint64(1141970) << 0 << true;
    QTest::newRow("fighter 6, file ending inside its record") << qint64(1141970) << 5 << false;
    QTest::newRow("fighter 6, 1142037 bytes") << qint64(1142037) << 5 << false;
    QTest::newRow("fighter 6, 1142038 bytes") << qint64(1142038) << 5 << true;
}

// A member with a field wholly or partly past the end is neither read nor
// saved: code 100, and the file keeps its bytes and its length.
void TestMemberFile::fileEndsInsideTheFields()
{
    QFETCH(qint64, length);
    QFETCH(int, member);
    QFETCH(bool, inside);

    const QByteArray before = saveBytes(length);
    QVERIFY(writeFile(path(Slot), before));
    const FieldSource seventySeven = [](std::string_view) { return 77; };
    SaveBackups copies;
    try {
        const MemberFields fields = readMember(SlotName, member);
        QVERIFY2(inside, "a member past the end was read");
        QCOMPARE(int(fields.valueOf("UROVEN")), testsupport::byteAt(before, testsupport::base(member) + 123));
        QCOMPARE(writeMember(SlotName, member, seventySeven, copies), SaveOutcome::Written);
        QCOMPARE(testsupport::byteAt(readFile(path(Slot)), testsupport::base(member) + 127), 77);
    } catch (const IoError &e) {
        QVERIFY2(!inside, e.what());
        QCOMPARE(e.code(), 100);
        QCOMPARE(e.what(), "Read beyond end of file");
        QVERIFY_THROWS_EXCEPTION(IoError, (void)writeMember(SlotName, member, seventySeven, copies));
        QVERIFY2(readFile(path(Slot)) == before, "a refused save changed the file");
        QVERIFY2(!copies.copyOf(SlotName), "a refused save made a copy");
    }
    QCOMPARE(QFileInfo(path(Slot)).size(), length);
}

void TestMemberFile::partySize_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("size"); // -1: beyond the end
    QTest::newRow("six") << qint64(285806) << 6 << 6;
    QTest::newRow("unsigned") << qint64(testsupport::FullSize) << 0xC8 << 200;
    QTest::newRow("file ends just before it") << qint64(285805) << 0 << -1;
    QTest::newRow("empty file") << qint64(0) << 0 << -1;
}

void TestMemberFile::partySize()
{
    QFETCH(qint64, length);
    QFETCH(int, stored);
    QFETCH(int, size);

    QByteArray bytes = saveBytes(length);
    if (length > testsupport::PartySize)
        testsupport::putByte(bytes, testsupport::PartySize, stored);
    QVERIFY(writeFile(path(Slot), bytes));
    if (size < 0) {
        try {
            (void)readPartySize(SlotName);
            QFAIL("a party size past the end was read");
        } catch (const IoError &e) {
            QCOMPARE(e.code(), 100);
        }
    } else {
        QCOMPARE(int(readPartySize(SlotName)), size);
    }
}

void TestMemberFile::saveAsksAndChecksInOrder_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("refused"); // the edit whose value raises
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("error"); // "" none, "conversion", or the IoError's code

    const qint64 full = testsupport::FullSize;
    const qint64 hero = testsupport::HeroBase;
    QTest::newRow("every value given") << full << "" << SaveOrder << "";
    QTest::newRow("the first value refused") << full << "UROVEN" << SaveOrder.mid(0, 1) << "conversion";
    QTest::newRow("a value after every byte field refused") << full << "ZOLOTO" << SaveOrder.mid(0, 37) << "conversion";
    QTest::newRow("the last value refused") << full << "Edit36" << SaveOrder << "conversion";
    // The level is the first field checked and asked; the armour rating, at
    // the record's byte 127, the third.
    QTest::newRow("file ends before the level") << hero + 123 << "" << QStringList() << "100";
    QTest::newRow("file ends after the level") << hero + 124 << "" << SaveOrder.mid(0, 2) << "100";
    QTest::newRow("file ends after the level, the level refused")
        << hero + 124 << "UROVEN" << SaveOrder.mid(0, 1) << "conversion";
    QTest::newRow("file ends after the level, a later value refused")
        << hero + 124 << "LOV" << SaveOrder.mid(0, 2) << "100";
}

// Each field is checked to lie in the file, then its value asked, in the
// order of saving; the first failure ends the save with nothing written.
void TestMemberFile::saveAsksAndChecksInOrder()
{
    QFETCH(qint64, length);
    QFETCH(QString, refused);
    QFETCH(QStringList, asked);
    QFETCH(QString, error);

    const QByteArray before = saveBytes(length);
    QVERIFY(writeFile(path(Slot), before));
    QStringList seen;
    const FieldSource source = [&](std::string_view edit) {
        seen << editName(edit);
        if (editName(edit) == refused)
            throw ConversionError("12a");
        return 200;
    };
    SaveBackups copies;
    QString raised;
    try {
        QCOMPARE(writeMember(SlotName, 0, source, copies), SaveOutcome::Written);
    } catch (const ConversionError &) {
        raised = QStringLiteral("conversion");
    } catch (const IoError &e) {
        raised = QString::number(e.code());
    }
    QCOMPARE(seen, asked);
    QCOMPARE(raised, error);
    if (!error.isEmpty()) {
        QVERIFY2(readFile(path(Slot)) == before, "a refused save changed the file");
        QVERIFY2(!QFileInfo::exists(path(QStringLiteral("velmora-backup"))), "a refused save made a copy");
    }
}

// Nothing is written, not even the same bytes, and no copy is made: the
// file keeps its time of change.
void TestMemberFile::unchangedSaveWritesNothing()
{
    QVERIFY(writeFile(path(Slot), saveBytes()));
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    QVERIFY(::utimensat(AT_FDCWD, SlotName.c_str(), longAgo, 0) == 0);

    SaveBackups copies;
    for (int member = 0; member < 6; ++member)
        QCOMPARE(writeMember(SlotName, member, shownWith(member), copies), SaveOutcome::Unchanged);

    QCOMPARE(QFileInfo(path(Slot)).lastModified().toSecsSinceEpoch(), qint64(1000000000));
    QVERIFY(!copies.copyOf(SlotName));
    QVERIFY2(QDir(m_game->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                 == QStringList{Slot},
             "the save left something in the game folder");
}

void TestMemberFile::saveKeepsWhatAnotherProgramWrote_data()
{
    QTest::addColumn<int>("member");
    // Written into the file after the member was shown: absolute offset,
    // width in bits, value.
    QTest::addColumn<QList<QList<int>>>("meanwhile");
    QTest::addColumn<QString>("edit"); // the one the player changed
    QTest::addColumn<int>("typed");
    QTest::addColumn<qint64>("offset"); // absolute, of that edit's field
    QTest::addColumn<int>("stored");
    const int hero = 1136790;
    const int fighter3 = 1138838;
    // clang-format off
    QTest::newRow("file left alone") << 0 << QList<QList<int>>{} << "SIL" << 77 << qint64(hero + 108) << 77;
    QTest::newRow("gold and level meanwhile") << 0 << QList<QList<int>>{{hero, 16, 12345}, {hero + 123, 8, 23}}
                                              << "SIL" << 77 << qint64(hero + 108) << 77;
    QTest::newRow("the last item and armour rating meanwhile") << 2 << QList<QList<int>>{{fighter3 + 48, 16, 0xBEEF}, {fighter3 + 127, 8, 201}}
                                                               << "UROVEN" << 300 << qint64(fighter3 + 123) << 44;
    QTest::newRow("the same field meanwhile") << 0 << QList<QList<int>>{{hero + 108, 8, 9}, {hero + 107, 8, 10}}
                                              << "SIL" << 77 << qint64(hero + 108) << 77;
    QTest::newRow("the same word meanwhile") << 2 << QList<QList<int>>{{fighter3, 16, 12345}}
                                             << "ZOLOTO" << 70000 << qint64(fighter3) << 4464;
    // clang-format on
}

// Only the field the player changed takes its new value; every other one
// keeps what the file holds at the save, also where another program wrote
// it after the member was shown. Told back: what was there and what is.
void TestMemberFile::saveKeepsWhatAnotherProgramWrote()
{
    QFETCH(int, member);
    QFETCH(QList<QList<int>>, meanwhile);
    QFETCH(QString, edit);
    QFETCH(int, typed);
    QFETCH(qint64, offset);
    QFETCH(int, stored);

    QByteArray bytes = saveBytes();
    QVERIFY(writeFile(path(Slot), bytes));
    const FieldSource shown = shownWith(member, {{edit, typed}});
    for (const QList<int> &change : meanwhile) {
        if (change[1] == 16)
            testsupport::putWord(bytes, change[0], change[2]);
        else
            testsupport::putByte(bytes, change[0], change[2]);
    }
    QVERIFY(writeFile(path(Slot), bytes));

    SaveBackups copies;
    const WrittenMember written = writeChangedFields(
        SlotName, member, shown, [&](std::string_view e) { return editName(e) == edit; }, copies);

    QByteArray expected = bytes;
    if (testsupport::field(edit.toLatin1().constData()).bits == 16)
        testsupport::putWord(expected, offset, stored);
    else
        testsupport::putByte(expected, offset, stored);
    const QByteArray after = readFile(path(Slot));
    QVERIFY2(after == expected, qPrintable(testsupport::firstDifference(after, expected)));
    QCOMPARE(written.outcome, SaveOutcome::Written);
    for (const testsupport::Field &f : testsupport::Fields) {
        QVERIFY2(int(written.found.valueOf(f.edit)) == testsupport::valueAt(bytes, member, f), f.edit);
        QVERIFY2(int(written.stored.valueOf(f.edit)) == testsupport::valueAt(expected, member, f), f.edit);
    }
}

QTEST_GUILESS_MAIN(TestMemberFile)
#include "tst_memberfile.moc"
