// lib
#include "filekind.h"
#include "savefile.h"
#include "savefixture.h"
#include "unprivileged.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>

using fileio::IoError;
using namespace savegame;
using fixture::FileKind;
using fixture::readFile;
using fixture::writeFile;

namespace {

// Enough for every field of all six members.
constexpr qsizetype FullLength = 1142038;

// Bytes that differ from their neighbours, so a field read from or written
// to the wrong place, or with the wrong width, shows.
QByteArray noise(qsizetype length, std::uint64_t seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    // Written through the raw pointer: a detaching index per byte makes a
    // sanitizer build of this test several times slower.
    char *out = bytes.data();
    std::mt19937_64 rng(seed);
    std::uint64_t bits = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (i % 8 == 0)
            bits = rng();
        out[i] = char(bits >> (8 * (i % 8)));
    }
    return bytes;
}

unsigned fieldValue(const QByteArray &bytes, qsizetype offset, int bits)
{
    const unsigned low = uchar(bytes[offset]);
    return bits == 8 ? low : low | unsigned(uchar(bytes[offset + 1])) << 8;
}

void storeField(QByteArray &bytes, qsizetype offset, int bits, std::int64_t value)
{
    bytes[offset] = char(value & 0xFF);
    if (bits == 16)
        bytes[offset + 1] = char((value >> 8) & 0xFF);
}

const LayoutRow &libraryRow(std::string_view edit)
{
    return edit == "HeroId" ? HeroId : fieldOfEdit(edit);
}

// The known fields with HeroId, which is read for the hero only.
QList<fixture::Field> knownFields(int member)
{
    QList<fixture::Field> fields(std::begin(fixture::Fields), std::end(fixture::Fields));
    if (member == 0)
        fields.append({"HeroId", fixture::HeroIdOffset, 8});
    return fields;
}

std::string str(const QString &s)
{
    return s.toStdString();
}

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void fieldAccess_data();
    void fieldAccess();
    void readIsUnsigned_data();
    void readIsUnsigned();
    void writeStoresLowBits_data();
    void writeStoresLowBits();
    void shortFile_data();
    void shortFile();
    void writesTouchOnlyTheirFields();
    void openFailure_data();
    void openFailure();
    void closedFileRaises();
    void messageByCode_data();
    void messageByCode();
    void fromErrno_data();
    void fromErrno();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSaveFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
}

void TestSaveFile::fieldAccess_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("member");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("bits");
    for (const fixture::Field &f : knownFields(0))
        QTest::addRow("hero %s", f.edit) << QString::fromLatin1(f.edit) << 0 << fixture::HeroBase + f.offset << f.bits;
    // Fighter 6's record starts 5 * 1024 bytes after the hero's.
    for (const fixture::Field &f : knownFields(5))
        QTest::addRow("fighter 6 %s", f.edit)
            << QString::fromLatin1(f.edit) << 5 << fixture::HeroBase + 5120 + f.offset << f.bits;
}

// The library's offset and width for the field agree with the game's: the
// value read is the one at the literal offset, and a write changes exactly
// those bytes of the file.
void TestSaveFile::fieldAccess()
{
    QFETCH(QString, edit);
    QFETCH(int, member);
    QFETCH(qint64, offset);
    QFETCH(int, bits);

    const QByteArray before = noise(FullLength, 7);
    QVERIFY(writeFile(path("slot"), before));
    const LayoutRow &row = libraryRow(str(edit));
    const unsigned stored = fieldValue(before, offset, bits);

    QByteArray expected = before;
    {
        SaveFile file = OpenSaveFile(str(path("slot")));
        QCOMPARE(unsigned(file.readField(FieldOffset(member, row), row.width)), stored);
        const unsigned raw
            = bits == 8 ? file.ReadByteField(std::uint64_t(offset)) : file.ReadWordField(std::uint64_t(offset));
        QCOMPARE(raw, stored);
        if (edit != "HeroId") {
            // Every bit flipped, so no byte of the field keeps its value.
            const std::int64_t value = stored ^ (bits == 8 ? 0xFFu : 0xFFFFu);
            file.writeField(FieldOffset(member, row), row.width, value);
            storeField(expected, offset, bits, value);
        }
        file.CloseSaveFile();
    }
    const QByteArray after = readFile(path("slot"));
    QVERIFY2(after == expected, qPrintable(fixture::firstDifference(after, expected)));
}

void TestSaveFile::readIsUnsigned_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<uint>("value");
    QTest::newRow("word FF FF") << 16 << QByteArray("\xFF\xFF") << 65535u;
    QTest::newRow("word low byte first") << 16 << QByteArray("\x34\x12") << 0x1234u;
    QTest::newRow("word top bit set") << 16 << QByteArray("\x00\x80", 2) << 32768u;
    QTest::newRow("byte C8") << 8 << QByteArray("\xC8") << 200u;
    QTest::newRow("byte FF") << 8 << QByteArray("\xFF") << 255u;
    QTest::newRow("byte 80") << 8 << QByteArray("\x80") << 128u;
}

void TestSaveFile::readIsUnsigned()
{
    QFETCH(int, bits);
    QFETCH(QByteArray, stored);
    QFETCH(uint, value);

    // Gold and level of the hero.
    const qsizetype offset = bits == 16 ? 1136790 : 1136913;
    QByteArray bytes = noise(1136918, 3);
    bytes.replace(offset, stored.size(), stored);
    QVERIFY(writeFile(path("slot"), bytes));

    SaveFile file = OpenSaveFile(str(path("slot")));
    if (bits == 16)
        QCOMPARE(uint(file.ReadWordField(std::uint64_t(offset))), value);
    else
        QCOMPARE(uint(file.ReadByteField(std::uint64_t(offset))), value);
}

void TestSaveFile::writeStoresLowBits_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("byte 300 stores 44") << 8 << qint64(300) << QByteArray("\x2C");
    QTest::newRow("byte -1 stores 255") << 8 << qint64(-1) << QByteArray("\xFF");
    QTest::newRow("byte 256 stores 0") << 8 << qint64(256) << QByteArray("\x00", 1);
    QTest::newRow("byte -128 stores 128") << 8 << qint64(-128) << QByteArray("\x80");
    QTest::newRow("byte int max stores 255") << 8 << qint64(2147483647) << QByteArray("\xFF");
    QTest::newRow("byte int min stores 0") << 8 << qint64(-2147483648LL) << QByteArray("\x00", 1);
    QTest::newRow("word 70000 stores 4464") << 16 << qint64(70000) << QByteArray("\x70\x11");
    QTest::newRow("word -1 stores 65535") << 16 << qint64(-1) << QByteArray("\xFF\xFF");
    QTest::newRow("word 4660 low byte first") << 16 << qint64(0x1234) << QByteArray("\x34\x12");
    QTest::newRow("word 65536 stores 0") << 16 << qint64(65536) << QByteArray("\x00\x00", 2);
    QTest::newRow("word -2 stores 65534") << 16 << qint64(-2) << QByteArray("\xFE\xFF");
    QTest::newRow("word int min stores 0") << 16 << qint64(-2147483648LL) << QByteArray("\x00\x00", 2);
}

// Values are cut to the field's width as two's complement, never checked.
void TestSaveFile::writeStoresLowBits()
{
    QFETCH(int, bits);
    QFETCH(qint64, value);
    QFETCH(QByteArray, stored);

    // Fighter 6's gold and level: the neighbours on both sides must survive.
    const qsizetype offset = bits == 16 ? 1141910 : 1142033;
    const QByteArray before = noise(FullLength, 11);
    QVERIFY(writeFile(path("slot"), before));
    {
        SaveFile file = OpenSaveFile(str(path("slot")));
        if (bits == 16)
            file.WriteWordField(std::uint64_t(offset), value);
        else
            file.WriteByteField(std::uint64_t(offset), value);
        const unsigned expectedValue = fieldValue(stored, 0, bits);
        const unsigned readBack
            = bits == 16 ? file.ReadWordField(std::uint64_t(offset)) : file.ReadByteField(std::uint64_t(offset));
        QCOMPARE(readBack, expectedValue);
    }
    QByteArray expected = before;
    expected.replace(offset, stored.size(), stored);
    const QByteArray after = readFile(path("slot"));
    QVERIFY2(after == expected, qPrintable(fixture::firstDifference(after, expected)));
}

void TestSaveFile::shortFile_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("member");
    QTest::addColumn<int>("failing"); // fields beyond the end

    QTest::newRow("hero, 1136917 bytes: armour rating beyond the end") << qint64(1136917) << 0 << 1;
    QTest::newRow("hero, 1136918 bytes: every field") << qint64(1136918) << 0 << 0;
    QTest::newRow("hero, 1136791 bytes: gold word half inside") << qint64(1136791) << 0 << 43;
    QTest::newRow("hero, empty file") << qint64(0) << 0 << 43;
    // The file ends at byte 60 of fighter 6's record, inside the skills.
    QTest::newRow("hero, file ending inside fighter 6") << qint64(1141970) << 0 << 0;
    QTest::newRow("fighter 6, file ending inside its record") << qint64(1141970) << 5 << 25;
    QTest::newRow("fighter 6, 1142037 bytes") << qint64(1142037) << 5 << 1;
    QTest::newRow("fighter 6, 1142038 bytes") << qint64(1142038) << 5 << 0;
}

// A field wholly or partly past the end fails alone with code 100; the
// fields before the end still read, and the file keeps its length.
void TestSaveFile::shortFile()
{
    QFETCH(qint64, length);
    QFETCH(int, member);
    QFETCH(int, failing);

    const QByteArray bytes = noise(length, 5);
    QVERIFY(writeFile(path("slot"), bytes));
    SaveFile file = OpenSaveFile(str(path("slot")));

    int failed = 0;
    for (const fixture::Field &f : knownFields(member)) {
        const qint64 offset = fixture::HeroBase + f.offset + 1024 * member;
        const bool beyond = offset + f.bits / 8 > length;
        const LayoutRow &row = libraryRow(f.edit);
        const std::string where = std::string(f.edit) + " at " + std::to_string(offset);
        try {
            const unsigned value = file.readField(FieldOffset(member, row), row.width);
            QVERIFY2(!beyond, ("read past the end: " + where).c_str());
            QCOMPARE(value, fieldValue(bytes, offset, f.bits));
        } catch (const IoError &e) {
            QVERIFY2(beyond, (where + " raised " + e.what()).c_str());
            QCOMPARE(e.code(), 100);
            QCOMPARE(e.what(), "Read beyond end of file");
            ++failed;
        }
    }
    QCOMPARE(failed, failing);
    file.CloseSaveFile();
    QCOMPARE(QFileInfo(path("slot")).size(), length);
}

// Any sequence of writes to member fields changes those fields only, and
// reads see each write at once.
void TestSaveFile::writesTouchOnlyTheirFields()
{
    std::vector<const fixture::Field *> writable;
    for (const fixture::Field &f : fixture::Fields)
        writable.push_back(&f);

    constexpr std::uint64_t BaseSeed = 0x5A7E5EED;
    for (int round = 0; round < 25; ++round) {
        const std::uint64_t seed = BaseSeed + std::uint64_t(round);
        std::mt19937_64 rng(seed);
        const qsizetype length = FullLength + qsizetype(rng() % 4096);
        QByteArray model = noise(length, seed);
        QVERIFY(writeFile(path("slot"), model));

        const int writes = 1 + int(rng() % 300);
        {
            SaveFile file = OpenSaveFile(str(path("slot")));
            for (int step = 0; step < writes; ++step) {
                const int member = int(rng() % 6);
                const fixture::Field &f = *writable[rng() % writable.size()];
                std::int64_t value = 0;
                switch (rng() % 5) {
                case 0: value = std::int64_t(rng() % 256); break;
                case 1: value = -std::int64_t(rng() % 70000); break;
                case 2: value = std::int64_t(std::int32_t(std::uint32_t(rng()))); break;
                case 3: value = std::int64_t(rng()); break;
                default:
                    value = (rng() & 1) ? std::numeric_limits<std::int32_t>::min()
                                        : std::numeric_limits<std::int32_t>::max();
                }
                const qsizetype offset = qsizetype(fixture::HeroBase + f.offset) + 1024 * member;
                const LayoutRow &row = fieldOfEdit(f.edit);
                file.writeField(FieldOffset(member, row), row.width, value);
                storeField(model, offset, f.bits, value);

                const unsigned readBack = file.readField(FieldOffset(member, row), row.width);
                QVERIFY2(readBack == fieldValue(model, offset, f.bits),
                         qPrintable(QStringLiteral("seed %1, step %2: %3 of member %4 reads %5 after writing %6")
                                        .arg(seed)
                                        .arg(step)
                                        .arg(QString::fromLatin1(f.edit))
                                        .arg(member)
                                        .arg(readBack)
                                        .arg(value)));
            }
        }
        const QByteArray after = readFile(path("slot"));
        QVERIFY2(after == model,
                 qPrintable(QStringLiteral("seed %1 after %2 writes: %3")
                                .arg(seed)
                                .arg(writes)
                                .arg(fixture::firstDifference(after, model))));
    }
}

void TestSaveFile::openFailure_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<bool>("unprivileged");
    QTest::addColumn<int>("code"); // 0: opens
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file") << FileKind::Missing << false << 2 << "File not found";
    QTest::newRow("missing file, unprivileged") << FileKind::Missing << true << 2 << "File not found";
    QTest::newRow("directory in its place") << FileKind::Folder << false << 5 << "File access denied";
    QTest::newRow("read-only file") << FileKind::ReadOnly << true << 5 << "File access denied";
    // Root could open it for writing; a file marked read-only stays so.
    QTest::newRow("read-only file, this user") << FileKind::ReadOnly << false << 5 << "File access denied";
    QTest::newRow("write-only file") << FileKind::WriteOnly << true << 5 << "File access denied";
    // Shows that the unprivileged child can open a file at all, so the
    // refusals above come from the mode bits.
    QTest::newRow("writable file, unprivileged") << FileKind::Writable << true << 0 << "";
    QTest::newRow("writable file") << FileKind::Writable << false << 0 << "";
}

void TestSaveFile::openFailure()
{
    QFETCH(FileKind, kind);
    QFETCH(bool, unprivileged);
    QFETCH(int, code);
    QFETCH(QString, message);

    // The unprivileged child must be able to enter the directory.
    QVERIFY(testsupport::openToChildUser(m_dir->path()));
    const QString name = QStringLiteral("konung3.sa0");
    const QByteArray content = noise(1136918, 1);
    QVERIFY2(fixture::makeFileKind(kind, path(name), content), "cannot make the fixture");
    testsupport::ModeRestorer restore(path(name), 0644);

    const testsupport::ChildOutcome outcome = testsupport::runAs(unprivileged, m_dir->path(), [&] {
        OpenSaveFile(str(name)).CloseSaveFile();
        return 1;
    });

    if (code == 0) {
        QVERIFY2(outcome.kind == testsupport::ChildOutcome::Returned, qPrintable(testsupport::describe(outcome)));
    } else {
        QVERIFY2(outcome.kind == testsupport::ChildOutcome::Raised, qPrintable(testsupport::describe(outcome)));
        QCOMPARE(outcome.code, code);
        QCOMPARE(QString::fromStdString(outcome.message), message);
    }

    // A failed open creates nothing and an open truncates nothing.
    const QFileInfo info(path(name));
    if (kind == FileKind::Missing)
        QVERIFY2(!info.exists(), "the failed open created the file");
    else if (kind != FileKind::Folder)
        QCOMPARE(info.size(), content.size());
}

void TestSaveFile::closedFileRaises()
{
    const QByteArray bytes = noise(1136918, 2);
    QVERIFY(writeFile(path("slot"), bytes));
    SaveFile file = OpenSaveFile(str(path("slot")));
    SaveFile moved = std::move(file);
    QCOMPARE(moved.ReadByteField(1136913), std::uint8_t(bytes[1136913]));
    moved.CloseSaveFile();
    QVERIFY_THROWS_EXCEPTION(IoError, (void)moved.ReadByteField(1136913));
    QVERIFY_THROWS_EXCEPTION(IoError, moved.WriteByteField(1136913, 1));
    QVERIFY_THROWS_EXCEPTION(IoError, (void)file.ReadByteField(1136913));
}

void TestSaveFile::messageByCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("2") << 2 << "File not found";
    QTest::newRow("3") << 3 << "Invalid filename";
    QTest::newRow("4") << 4 << "Too many open files";
    QTest::newRow("5") << 5 << "File access denied";
    QTest::newRow("100") << 100 << "Read beyond end of file";
    QTest::newRow("101") << 101 << "Disk full";
    QTest::newRow("32, sharing violation") << 32 << "I/O error 32";
    QTest::newRow("1") << 1 << "I/O error 1";
    QTest::newRow("6") << 6 << "I/O error 6";
    QTest::newRow("102") << 102 << "I/O error 102";
}

void TestSaveFile::messageByCode()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    const IoError error(code);
    QCOMPARE(error.code(), code);
    QCOMPARE(QString::fromStdString(error.what()), message);
    QCOMPARE(QString::fromStdString(fileio::ioErrorMessage(code)), message);
}

void TestSaveFile::fromErrno_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("ENOENT") << ENOENT << 2 << "File not found";
    QTest::newRow("ENOTDIR") << ENOTDIR << 3 << "Invalid filename";
    QTest::newRow("EMFILE") << EMFILE << 4 << "Too many open files";
    QTest::newRow("ENFILE") << ENFILE << 4 << "Too many open files";
    QTest::newRow("EACCES") << EACCES << 5 << "File access denied";
    QTest::newRow("EPERM") << EPERM << 5 << "File access denied";
    QTest::newRow("EISDIR") << EISDIR << 5 << "File access denied";
    QTest::newRow("EROFS") << EROFS << 5 << "File access denied";
    QTest::newRow("ENOSPC") << ENOSPC << 101 << "Disk full";
    // EIO is 5 on Linux, but it is no refusal of access.
    QTest::newRow("EIO") << EIO << 5 << "I/O error 5";
    QTest::newRow("EBUSY") << EBUSY << EBUSY << QStringLiteral("I/O error %1").arg(EBUSY);
}

void TestSaveFile::fromErrno()
{
    QFETCH(int, err);
    QFETCH(int, code);
    QFETCH(QString, message);
    const IoError error = IoError::fromErrno(err);
    QCOMPARE(error.code(), code);
    QCOMPARE(QString::fromStdString(error.what()), message);
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
