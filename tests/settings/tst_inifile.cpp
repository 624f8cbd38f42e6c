// lib
#include "filekind.h"
#include "files.h"
#include "inicontent.h"
#include "inifile.h"
#include "unprivileged.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <csignal>
#include <memory>
#include <vector>

// POSIX
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using settings::IniFile;
using settings::IniWriteError;
using testsupport::FileKind;
using testsupport::modeOf;
using testsupport::ModeRestorer;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Exit statuses of the unprivileged child.
enum ChildStatus : int {
    // Reading and writing results share one number range, so a status says on its own which job
    // gave it. The value -1 stays out of the list because runUnprivileged() returns it for a child
    // that broke off.
    Written = 0,
    WriteRefused = 10,
    WrongMessage = 11,
    UnexpectedError = 12,
    FolderUnreachable = 14,
    ReadFallback = 20,
    ReadOtherValue = 21,
};

// The default branch also takes the -1 of runUnprivileged(), so a broken-off child reads as
// "abnormal end, status -1" in the failure message.
QString describe(int status)
{
    switch (status) {
    case Written: return QStringLiteral("the write succeeded");
    case WriteRefused: return QStringLiteral("IniWriteError with the expected message");
    case WrongMessage: return QStringLiteral("IniWriteError with a wrong message");
    case UnexpectedError: return QStringLiteral("an exception other than IniWriteError");
    case FolderUnreachable: return QStringLiteral("the unprivileged child cannot enter the test folder");
    case ReadFallback: return QStringLiteral("ReadInteger gave the fallback");
    case ReadOtherValue: return QStringLiteral("ReadInteger gave another value");
    default: return QStringLiteral("abnormal end, status %1").arg(status);
    }
}

// Root ignores permission bits, so every check that depends on them runs in
// a child that gave up root first. The job's status, or -1 when the child
// broke off (also reported).
int runUnprivileged(const testsupport::ChildJob &job, const std::vector<testsupport::JobArgument> &arguments)
{
    // Every path the jobs use is absolute.
    const testsupport::ChildOutcome outcome = testsupport::runUnprivileged(QStringLiteral("/"), job, arguments);
    // The outcome carries a job status just in this case. The other kinds are printed and folded
    // into -1, which equals no ChildStatus, so the caller's comparison with the expected status
    // fails.
    if (outcome.kind == testsupport::ChildOutcome::Returned)
        return outcome.value;
    qWarning("%s", qPrintable(testsupport::describe(outcome)));
    return -1;
}

// Reads the setting of the file given.
const testsupport::ChildJob ReadSetting("read setting", [](const testsupport::JobArguments &arguments) {
    // The fixture is written with the value 1, so 55 can come just from the fallback. A read that
    // got through to the content gives ReadOtherValue instead.
    return IniFile(arguments.path(0)).readInteger("param", "cb1", 55) == 55 ? ReadFallback : ReadOtherValue;
});

// Writes the setting into the file given: the path, the value, a folder
// the job must be able to enter first (or none), and a bound on the size of
// any file it writes (0: none).
const testsupport::ChildJob WriteSetting("write setting", [](const testsupport::JobArguments &arguments) {
    // The arguments are positional: {path, 1, "", 16} means write 1 to path, skip the folder check
    // and limit files to 16 bytes. A caller that swaps two of them still compiles.
    const QString path = arguments.path(0);
    const QByteArray folder = arguments.bytes(2);
    // Without this check, a child shut out of a parent folder would have its write refused for the
    // wrong reason, and a row that expects a refusal would pass without testing its own case.
    if (!folder.isEmpty() && ::access(folder.constData(), X_OK) != 0)
        return int(FolderUnreachable);
    if (const qlonglong bound = arguments.number(3); bound > 0) {
        // By default SIGXFSZ ends the process at the first write past the limit. Ignored, it lets
        // that write fail with an error, so the code under test gets to handle it and to clean up.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are set alike. The limit holds for the whole process, which is one
        // more reason to run this job in a child and not in the test itself.
        const rlimit limit{rlim_t(bound), rlim_t(bound)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return int(UnexpectedError);
    }
    try {
        IniFile(path).writeInteger("param", "cb1", int(arguments.number(1)));
        return int(Written);
    } catch (const IniWriteError &error) {
        // The sum is formed first and then compared whole, so a message with another path, or with
        // text added at the end, counts as WrongMessage.
        return "Unable to write to " + path.toStdString() == error.what() ? int(WriteRefused) : int(WrongMessage);
    }
});

// The length is passed along, so zero bytes inside the data do not cut it short. The view borrows
// the memory: the byte array must outlive it.
std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The value goes in verbatim, blanks included, and an empty one still leaves the line "cb1=". With
// a one-digit value the result is 14 bytes long.
QByteArray settingsWith(const QByteArray &value)
{
    return "[param]\ncb1=" + value + "\n";
}

// `head`, then another section whose one value fills the file to the read
// bound of the settings file, 1 MiB.
QByteArray filledToTheBound(const QByteArray &head)
{
    // The 1 taken off is the final line feed. With the 14 bytes of settingsWith("0") as head,
    // start has 24 bytes, 1048551 letters follow, and the line feed makes it 1048576 exactly.
    const QByteArray start = head + "[notes]\nx=";
    return start + QByteArray(1024 * 1024 - start.size() - 1, 'a') + "\n";
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of the slot of the same name ending
// in _data, if there is one. Rows share no files, since init() gives each run a new folder.
class TestIniFile : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls this before it creates the application object, so a process that was asked to
    // run a child job gets to it before any test starts.
    static void initMain() { testsupport::runChildJobIfAsked<QCoreApplication>(); }

private slots:
    void init();

    void readInteger_data();
    void readInteger();
    void readIntegerWithoutUsableFile_data();
    void readIntegerWithoutUsableFile();

    void setIniValue_data();
    void setIniValue();
    void escapedBytesReadBack();

    void writeInteger_data();
    void writeInteger();
    void writeIntegerFailingPartWay();
    void writeIntegerOnFolderPath();
    void writeIntegerThroughALink_data();
    void writeIntegerThroughALink();
    void writeIntegerWithoutASettingsPath();
    void writeIntegerCreatesFolders_data();
    void writeIntegerCreatesFolders();
    void rootWritesForTheFolderOwner_data();
    void rootWritesForTheFolderOwner();
    void fileWithoutItsOwnersWriteBit_data();
    void fileWithoutItsOwnersWriteBit();
    void leftoverTemporaries_data();
    void leftoverTemporaries();

private:
    // A folder that the unprivileged child may enter, inside this test's
    // own temporary folder.
    QString makeFolder(const QString &name, mode_t mode);

    // Replacing the object deletes the previous folder with its content, so tests need no cleanup
    // of their own as long as the folders inside can be emptied.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    // QTemporaryDir makes its folder accessible to its owner alone. The unprivileged child has to
    // pass through it to reach the fixtures, hence search permission for all.
    QVERIFY2(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0, "cannot open the test folder");
}

// Returns a null string on failure, which callers must check before they build a path from it: an
// empty folder plus "/kn3.ini" would point into the root folder.
QString TestIniFile::makeFolder(const QString &name, mode_t mode)
{
    const QString path = m_dir->filePath(name);
    // The mode is set by a separate chmod because mkpath() is subject to the umask: with a umask
    // of 022, a folder meant to be 0777 would come out as 0755.
    if (!QDir().mkpath(path) || ::chmod(QFile::encodeName(path).constData(), mode) != 0)
        return {};
    return path;
}

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("content");
    // An expected 55 stands for the fallback: no row stores 55 itself. readInteger() relies on
    // that when it reads a second time with another fallback.
    QTest::addColumn<int>("expected");

    QTest::newRow("one") << settingsWith("1") << 1;
    QTest::newRow("zero") << settingsWith("0") << 0;
    QTest::newRow("two is kept as read") << settingsWith("2") << 2;
    QTest::newRow("hex with dollar") << settingsWith("$1") << 1;
    QTest::newRow("hex with 0x") << settingsWith("0x1") << 1;
    // The prefix is case-sensitive although the hex digits are not: "0x1" is a number, "0X1" is
    // not.
    QTest::newRow("hex with 0X is no number") << settingsWith("0X1") << 55;
    QTest::newRow("hex with X is no number") << settingsWith("X1") << 55;
    QTest::newRow("hex lower-case digits") << settingsWith("0x7fffffff") << 2147483647;
    QTest::newRow("surrounding spaces") << settingsWith(" 1 ") << 1;
    QTest::newRow("surrounding tabs") << settingsWith("\t0\t") << 0;
    QTest::newRow("plus sign") << settingsWith("+1") << 1;
    QTest::newRow("minus sign") << settingsWith("-1") << -1;
    QTest::newRow("leading zeros") << settingsWith("0001") << 1;
    QTest::newRow("largest int32") << settingsWith("2147483647") << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int. Its negation would have a
    // wider type, which does not match the int column.
    QTest::newRow("smallest int32") << settingsWith("-2147483648") << -2147483647 - 1;
    // Hex digits are taken as a 32-bit pattern, not as a magnitude, so $FFFFFFFF is -1 and
    // 0x80000000 is the smallest int32. The decimal 2147483648 has the same bits but is out of
    // range.
    QTest::newRow("hex all ones is minus one") << settingsWith("$FFFFFFFF") << -1;
    QTest::newRow("hex eight digits") << settingsWith("$0000000F") << 15;
    QTest::newRow("hex sign bit") << settingsWith("0x80000000") << -2147483647 - 1;

    QTest::newRow("letters") << settingsWith("abc") << 55;
    QTest::newRow("empty value") << settingsWith("") << 55;
    QTest::newRow("blank value") << settingsWith("  ") << 55;
    QTest::newRow("digits then letters") << settingsWith("1abc") << 55;
    QTest::newRow("two numbers") << settingsWith("1 2") << 55;
    QTest::newRow("sign alone") << settingsWith("-") << 55;
    QTest::newRow("two signs") << settingsWith("+-1") << 55;
    QTest::newRow("blank after sign") << settingsWith("- 1") << 55;
    QTest::newRow("one above int32") << settingsWith("2147483648") << 55;
    QTest::newRow("one below int32") << settingsWith("-2147483649") << 55;
    QTest::newRow("very long decimal") << settingsWith("123456789012345678901234567890") << 55;
    QTest::newRow("hex nine significant digits") << settingsWith("$100000000") << 55;
    // Leading zeros count: the rule is on digits, not on the value.
    QTest::newRow("hex nine digits, eight of them zeros") << settingsWith("$000000001") << 55;
    // The value would fit in 32 bits, but the leading zero makes nine digits, one more than
    // allowed.
    QTest::newRow("hex nine digits after 0x") << settingsWith("0x0FFFFFFFF") << 55;
    QTest::newRow("dollar alone") << settingsWith("$") << 55;
    QTest::newRow("0x alone") << settingsWith("0x") << 55;
    QTest::newRow("x is no prefix") << settingsWith("x1") << 55;
    QTest::newRow("sign before hex") << settingsWith("-$1") << 55;
    QTest::newRow("non-hex digit") << settingsWith("$1G") << 55;
    QTest::newRow("decimal point") << settingsWith("1.0") << 55;

    QTest::newRow("empty file") << QByteArray() << 55;
    QTest::newRow("missing section") << QByteArray("[other]\ncb1=1\n") << 55;
    QTest::newRow("missing key") << QByteArray("[param]\ncb2=1\n") << 55;
    QTest::newRow("key in another section") << QByteArray("[param]\nx=0\n[other]\ncb1=1\n") << 55;
    QTest::newRow("key before any section") << QByteArray("cb1=1\n[param]\n") << 55;
    // The search ends with the first [param] section, even if the key is missing there.
    // setIniValue() follows the same rule and adds the key to the first section, so a value
    // written is also the value read.
    QTest::newRow("key in the second of two sections") << QByteArray("[param]\nx=0\n[param]\ncb1=1\n") << 55;
    QTest::newRow("section and key in other case") << QByteArray("[PaRaM]\nCB1=1\n") << 1;
    QTest::newRow("blanks around header and key") << QByteArray("  [param]\t\n\tcb1  = 0\n") << 0;
    QTest::newRow("section after others") << QByteArray("[a]\ncb1=0\n\n[param]\n; c\nx=2\ncb1=1\n[b]\ncb1=0\n") << 1;
    QTest::newRow("CR LF line endings") << QByteArray("[other]\r\nx=2\r\n[param]\r\ncb1=1\r\n") << 1;
    QTest::newRow("no final line ending") << QByteArray("[param]\ncb1=1") << 1;
    QTest::newRow("final lone CR") << QByteArray("[param]\ncb1=1\r") << 1;
    // The first key wins. Writing replaces that same one, otherwise a new value would be stored
    // where reading does not look.
    QTest::newRow("first of two keys") << QByteArray("[param]\ncb1=0\ncb1=1\n") << 0;
    QTest::newRow("semicolon comment is no key") << QByteArray("[param]\n;cb1=1\n") << 55;
    QTest::newRow("hash comment is no key") << QByteArray("[param]\n  # cb1=1\n") << 55;
    QTest::newRow("key name must match whole") << QByteArray("[param]\ncb10=1\nc=0\n") << 55;
    QTest::newRow("second equals sign belongs to the value") << QByteArray("[param]\ncb1=1=1\n") << 55;
    // In the literal, the bracket ends the last hex escape. Text starting with a hex digit, such
    // as "cb1", would be drawn into the escape if it followed directly.
    QTest::newRow("UTF-8 byte order mark before the section") << QByteArray("\xEF\xBB\xBF[param]\ncb1=1\n") << 1;
    // With the mark in front, the line is no section header. The key after it therefore still
    // belongs to [other] and is not found in [param].
    QTest::newRow("byte order mark later in the file is text")
        << QByteArray("[other]\n\xEF\xBB\xBF[param]\ncb1=1\n") << 55;
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, content);
    QFETCH(int, expected);

    const QString path = m_dir->filePath(QStringLiteral("read.ini"));
    QVERIFY2(writeFile(path, content), "cannot write the fixture");
    QCOMPARE(IniFile(path).readInteger("param", "cb1", 55), expected);
    // The second fallback separates a value that was read from one that was made up: "abc" gives
    // 55 and then -7, while "1" gives 1 both times.
    QCOMPARE(IniFile(path).readInteger("param", "cb1", -7), expected == 55 ? -7 : expected);
}

void TestIniFile::readIntegerWithoutUsableFile_data()
{
    QTest::addColumn<FileKind>("kind");

    QTest::newRow("missing file") << FileKind::Missing;
    QTest::newRow("folder in place of the file") << FileKind::Folder;
    QTest::newRow("unreadable file") << FileKind::WriteOnly;
}

void TestIniFile::readIntegerWithoutUsableFile()
{
    QFETCH(FileKind, kind);

    const QString path = m_dir->filePath(QStringLiteral("kn3.ini"));
    // The content holds a valid value on purpose. If the unreadable file could be read after all,
    // the result would be 1 and not the fallback, and the test would notice.
    QVERIFY2(testsupport::makeFileKind(kind, path, settingsWith("1")), "cannot make the fixture");

    // The read has to run in the child, since root would open the write-only file without trouble.
    const int status = runUnprivileged(ReadSetting, {path});
    QVERIFY2(status == ReadFallback, qPrintable(describe(status)));
}

// Each row gives the complete text before and after, so a change to any byte other than the value,
// such as a blank or a line ending, fails the comparison.
void TestIniFile::setIniValue_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("empty file") << QByteArray() << QByteArray("1") << QByteArray("[param]\ncb1=1\n");
    QTest::newRow("replaces the value") << QByteArray("[param]\ncb1=0\n") << QByteArray("1")
                                        << QByteArray("[param]\ncb1=1\n");
    QTest::newRow("replaces a longer value, keeping the blanks around it")
        << QByteArray("[param]\ncb1=  55  \nx=1\n") << QByteArray("-1") << QByteArray("[param]\ncb1=  -1  \nx=1\n");
    QTest::newRow("fills an empty value")
        << QByteArray("[param]\ncb1= \n") << QByteArray("1") << QByteArray("[param]\ncb1= 1\n");
    QTest::newRow("keeps the key's own spelling")
        << QByteArray("[Param]\n  CB1 \t= 0\n") << QByteArray("1") << QByteArray("[Param]\n  CB1 \t= 1\n");
    QTest::newRow("keeps other sections, comments and CR LF")
        << QByteArray("; head\r\n[a]\r\ncb1=0\r\n\r\n[param]\r\n# c\r\ncb1=0\r\nz=9\r\n[b]\r\ncb1=0\r\n")
        << QByteArray("1")
        << QByteArray("; head\r\n[a]\r\ncb1=0\r\n\r\n[param]\r\n# c\r\ncb1=1\r\nz=9\r\n[b]\r\ncb1=0\r\n");
    QTest::newRow("keeps each line's own ending") << QByteArray("[param]\r\nx=1\ncb1=0\r\ny=2\n") << QByteArray("1")
                                                  << QByteArray("[param]\r\nx=1\ncb1=1\r\ny=2\n");
    QTest::newRow("replaces only the first of two keys")
        << QByteArray("[param]\ncb1=0\ncb1=0\n") << QByteArray("1") << QByteArray("[param]\ncb1=1\ncb1=0\n");
    QTest::newRow("replaces in a final line without ending")
        << QByteArray("[param]\ncb1=0") << QByteArray("1") << QByteArray("[param]\ncb1=1");
    // The new key goes after the last line of the section that is not blank, so the empty line
    // that separates the sections stays where it was.
    QTest::newRow("adds missing key before the next section")
        << QByteArray("[param]\nx=1\n\n[other]\ny=2\n") << QByteArray("1")
        << QByteArray("[param]\nx=1\ncb1=1\n\n[other]\ny=2\n");
    QTest::newRow("adds missing key after a comment")
        << QByteArray("[param]\n;cb1=0\n") << QByteArray("0") << QByteArray("[param]\n;cb1=0\ncb1=0\n");
    // The key in the second section is left alone, since reading does not get that far. Changing
    // it there would store a value that is not found again.
    QTest::newRow("adds missing key to the first of two sections")
        << QByteArray("[param]\nx=1\n[param]\ncb1=0\n") << QByteArray("1")
        << QByteArray("[param]\nx=1\ncb1=1\n[param]\ncb1=0\n");
    QTest::newRow("adds missing key in CR LF style")
        << QByteArray("[param]\r\nx=1\r\n\r\n") << QByteArray("1") << QByteArray("[param]\r\nx=1\r\ncb1=1\r\n\r\n");
    // The header needs a line ending of its own before a key can follow. With no ending in the
    // file to copy, a plain line feed is used.
    QTest::newRow("adds missing key after a header without ending")
        << QByteArray("[param]") << QByteArray("1") << QByteArray("[param]\ncb1=1\n");
    QTest::newRow("appends missing section")
        << QByteArray("[other]\ny=2\n") << QByteArray("0") << QByteArray("[other]\ny=2\n[param]\ncb1=0\n");
    QTest::newRow("appends missing section in CR LF style") << QByteArray("[other]\r\ny=2\r\n\r\n") << QByteArray("1")
                                                            << QByteArray("[other]\r\ny=2\r\n\r\n[param]\r\ncb1=1\r\n");
    // The ending of the first line sets the style: the unfinished last line is completed with CR
    // LF, and both new lines get CR LF too.
    QTest::newRow("appends after a last line without ending")
        << QByteArray("[other]\r\ny=2") << QByteArray("1") << QByteArray("[other]\r\ny=2\r\n[param]\r\ncb1=1\r\n");
    // The lone CR is completed to CR LF, not followed by a second ending. It does not set the
    // style, though: the new lines end in a plain line feed.
    QTest::newRow("completes a final lone CR")
        << QByteArray("[other]\r") << QByteArray("1") << QByteArray("[other]\r\n[param]\ncb1=1\n");
    QTest::newRow("keeps a UTF-8 byte order mark, replacing the value after it")
        << QByteArray("\xEF\xBB\xBF[param]\r\ncb1=0\r\n") << QByteArray("1")
        << QByteArray("\xEF\xBB\xBF[param]\r\ncb1=1\r\n");
    QTest::newRow("adds missing key after a byte order mark")
        << QByteArray("\xEF\xBB\xBF[param]") << QByteArray("1") << QByteArray("\xEF\xBB\xBF[param]\ncb1=1\n");
    // A file with nothing but the mark counts as empty, so the section follows directly. A line
    // break in between would leave a blank first line.
    QTest::newRow("appends missing section after a lone byte order mark")
        << QByteArray("\xEF\xBB\xBF") << QByteArray("0") << QByteArray("\xEF\xBB\xBF[param]\ncb1=0\n");
}

void TestIniFile::setIniValue()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);

    // This works on bytes in memory alone. Files, modes and the size bound are the business of the
    // writeInteger tests below.
    const std::string result = settings::setIniValue(view(before), "param", "cb1", view(value));
    QCOMPARE(QByteArray::fromStdString(result), after);
}

// Every byte, alone and between others, survives the escape that stored
// folders take, which leaves nothing a line of the file could end or
// break on.
void TestIniFile::escapedBytesReadBack()
{
    QByteArray all;
    // The counter is an int because a char cannot reach 256, and the loop would not end.
    for (int byte = 0; byte < 256; ++byte) {
        // The letters on both sides show whether decoding takes in a neighbouring character or
        // loses a byte at the edge. For byte 0 the value is still three bytes long.
        const QByteArray value = QByteArray("a") + char(byte) + "b";
        all += char(byte);
        const std::string escaped = settings::escapeIniBytes(value.toStdString());
        for (const char c : escaped) {
            // The ranges are spelled out because std::isalnum depends on the locale and is
            // undefined for negative char values, which bytes from 128 up may be.
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || std::string_view("-./_~%").find(c) != std::string_view::npos;
            QVERIFY2(
                plain,
                qPrintable(QStringLiteral("byte %1 escaped as %2").arg(byte).arg(QString::fromStdString(escaped))));
        }
        // An empty optional means the text could not be decoded. The check has to come before the
        // dereference below; QVERIFY2 leaves the function when it fails.
        const std::optional<std::string> back = settings::unescapeIniBytes(escaped);
        QVERIFY2(back, qPrintable(QStringLiteral("byte %1 does not read back").arg(byte)));
        QCOMPARE(QByteArray::fromStdString(*back), value);
    }
    // All 256 values in one string, in rising order, so that each byte also meets the next one as
    // its neighbour.
    const std::optional<std::string> back = settings::unescapeIniBytes(settings::escapeIniBytes(all.toStdString()));
    QVERIFY(back);
    QCOMPARE(QByteArray::fromStdString(*back), all);
}

void TestIniFile::writeInteger_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode"); // 0: no file
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("after"); // null: the write must fail

    // Folder and file modes are given as seen by the unprivileged child, which does the write.
    // Rows that succeed need a non-null "after", since null is the mark for an expected refusal.
    QTest::newRow("creates the file") << 0777 << 0 << QByteArray() << 1 << QByteArray("[param]\ncb1=1\n");
    QTest::newRow("keeps the rest of the file and its mode")
        << 0777 << 0666 << QByteArray("[other]\r\nx=5\r\n[Param]\r\nCB1 = 1\r\n; note\r\n") << 0
        << QByteArray("[other]\r\nx=5\r\n[Param]\r\nCB1 = 0\r\n; note\r\n");
    // No temporary can be made beside the file here, so the file itself has to be rewritten. The
    // new text is four bytes shorter, so a missing truncation would leave old bytes after the
    // tail.
    QTest::newRow("writable file in a folder that takes no new files")
        << 0555 << 0666 << QByteArray("[param]\ncb1=12345\n# tail\n") << 0 << QByteArray("[param]\ncb1=0\n# tail\n");

    // Exactly 1048576 bytes are still accepted. Replacing "0" by "1" leaves the length as it is.
    QTest::newRow("a file at the size bound, the value replaced by one as long")
        << 0777 << 0666 << filledToTheBound(settingsWith("0")) << 1 << filledToTheBound(settingsWith("1"));

    // The folder would permit replacing the file by a new one. The file's own mode must count all
    // the same.
    QTest::newRow("read-only file") << 0777 << 0444 << settingsWith("0") << 1 << QByteArray();
    // What passes the bound would read as no settings at all ever after.
    QTest::newRow("a file at the size bound, the key added")
        << 0777 << 0666 << filledToTheBound("[other]\ny=1\n") << 1 << QByteArray();
    // "-1" is one byte longer than "0", so the result would have 1048577 bytes, one past the
    // bound.
    QTest::newRow("a file at the size bound, a longer value")
        << 0777 << 0666 << filledToTheBound(settingsWith("0")) << -1 << QByteArray();
    // The file could be written but not read. Writing anyway would lose whatever else it holds, so
    // this must be refused.
    QTest::newRow("file that cannot be read") << 0777 << 0222 << settingsWith("0") << 1 << QByteArray();
    QTest::newRow("read-only folder without the file") << 0555 << 0 << QByteArray() << 1 << QByteArray();
    QTest::newRow("read-only folder and file") << 0555 << 0444 << settingsWith("1") << 0 << QByteArray();
}

void TestIniFile::writeInteger()
{
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(QByteArray, before);
    QFETCH(int, value);
    QFETCH(QByteArray, after);

    // The folder starts out as 0755 so that the fixture can be put into it. The row's mode, which
    // may forbid new files, is set afterwards.
    const QString folder = makeFolder(QStringLiteral("settings"), 0755);
    QVERIFY2(!folder.isEmpty(), "cannot create the folder");
    const QString path = folder + QStringLiteral("/kn3.ini");
    const QByteArray nativePath = QFile::encodeName(path);
    const QByteArray nativeFolder = QFile::encodeName(folder);
    if (fileMode != 0) {
        QVERIFY2(writeFile(path, before), "cannot write the fixture");
        // The mode follows the content, because a test run without root could not write into a
        // file that is already 0444.
        QVERIFY(::chmod(nativePath.constData(), static_cast<mode_t>(fileMode)) == 0);
    }
    {
        // Set up before the chmod, because a failing check returns from the function at once. A
        // folder left at 0555 could not be emptied when the temporary folder is deleted by a user
        // other than root.
        const ModeRestorer restoreFolder(nativeFolder, 0755);
        QVERIFY(::chmod(nativeFolder.constData(), static_cast<mode_t>(folderMode)) == 0);

        const int status = runUnprivileged(WriteSetting, {path, value, nativeFolder, 0});
        // isNull() and not isEmpty(): a null array is the mark for a refusal, while an empty one
        // would be ordinary content.
        const int expectedStatus = after.isNull() ? WriteRefused : Written;
        QVERIFY2(status == expectedStatus,
                 qPrintable(QStringLiteral("expected %1, got %2").arg(describe(expectedStatus), describe(status))));
        // Checked before the mode is changed below. It must hold whether the file was rewritten in
        // place or replaced by a new one, which would not have the old mode by itself.
        if (fileMode != 0 && !after.isNull())
            QCOMPARE(modeOf(path), static_cast<mode_t>(fileMode));
    }

    // Makes the file readable for the checks below. Without root, a file of mode 0222 could not be
    // compared.
    if (fileMode != 0)
        QVERIFY(::chmod(nativePath.constData(), 0644) == 0);
    if (after.isNull()) {
        if (fileMode == 0)
            QVERIFY2(!QFile::exists(path), "a file was created although the write failed");
        else
            QCOMPARE(readFile(path), before);
        // Hidden entries are listed too, since the names of temporaries begin with a dot.
        QVERIFY2(QDir(folder).entryList(QDir::Files | QDir::Hidden).size() == (fileMode == 0 ? 0 : 1),
                 "a temporary file was left behind");
        return;
    }
    QCOMPARE(readFile(path), after);
    QCOMPARE(IniFile(path).readInteger("param", "cb1", 55), value);
}

void TestIniFile::writeIntegerFailingPartWay()
{
    const QString folder = makeFolder(QStringLiteral("part-way"), 0777);
    QVERIFY2(!folder.isEmpty(), "cannot create the folder");
    const QString path = folder + QStringLiteral("/kn3.ini");
    // The first 16 bytes end inside the second line, at "name=a l". A write straight over the old
    // content would therefore leave a visibly damaged file.
    const QByteArray before("[other]\nname=a line long enough to pass the limit\n[param]\ncb1=0\n");
    QVERIFY2(writeFile(path, before), "cannot write the fixture");
    // Folder and file are open to all, so the size limit remains as the reason for the refusal.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);

    // No file may grow past 16 bytes in the child: the new content cannot be
    // written completely, and the old one must survive whole.
    const int status = runUnprivileged(WriteSetting, {path, 1, "", 16});
    QVERIFY2(status == WriteRefused, qPrintable(describe(status)));
    QCOMPARE(readFile(path), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kn3.ini")});
}

void TestIniFile::writeIntegerOnFolderPath()
{
    const QString path = m_dir->filePath(QStringLiteral("kn3.ini"));
    QVERIFY(QDir().mkpath(path));
    // This runs in the test process itself: a folder cannot be written as a file by root either,
    // so no unprivileged child is needed.
    try {
        IniFile(path).writeInteger("param", "cb1", 1);
        QFAIL("writing over a folder succeeded");
    } catch (const IniWriteError &error) {
        QCOMPARE(QString::fromStdString(error.what()), QStringLiteral("Unable to write to ") + path);
    }
    QVERIFY2(QFileInfo(path).isDir(), "the folder was replaced");
}

void TestIniFile::writeIntegerThroughALink_data()
{
    QTest::addColumn<uid_t>("linkOwner");
    QTest::addColumn<bool>("written");
    // The run's own link: a settings file kept elsewhere on purpose.
    QTest::newRow("the link's owner's file") << ::geteuid() << true;
    // A link planted by another user would have a root run write over any
    // file of the system.
    QTest::newRow("another user's link to this user's file") << uid_t(65534) << false;
}

void TestIniFile::writeIntegerThroughALink()
{
    QFETCH(uid_t, linkOwner);
    QFETCH(bool, written);
    const QString target = m_dir->filePath(QStringLiteral("elsewhere.ini"));
    const QByteArray before = settingsWith("0");
    QVERIFY(writeFile(target, before));
    const QString link = m_dir->filePath(QStringLiteral("kn3.ini"));
    QVERIFY(QFile::link(target, link));
    // lchown changes the link and not its target, which stays with the user of this run. A group
    // of -1 leaves the group as it is.
    QVERIFY(::lchown(QFile::encodeName(link).constData(), linkOwner, static_cast<gid_t>(-1)) == 0);

    // Both outcomes are checked against the row: success is an error where the link is another's,
    // refusal is one where it is the run's own.
    try {
        IniFile(link).writeInteger("param", "cb1", 1);
        QVERIFY2(written, "wrote through another user's link");
        QCOMPARE(readFile(target), settingsWith("1"));
    } catch (const IniWriteError &) {
        QVERIFY2(!written, "refused to write through the run's own link");
        QCOMPARE(readFile(target), before);
    }
    // The new content must arrive in the target. Replacing the link by a regular file would cut
    // the connection to the place the user chose.
    QVERIFY2(QFileInfo(link).isSymLink(), "the link was replaced");
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

// Without a home there is no settings path: nothing is written anywhere,
// least of all in the current folder, which is the game's.
void TestIniFile::writeIntegerWithoutASettingsPath()
{
    const QString previous = QDir::currentPath();
    // The temporary folder becomes the current one, so a file written to a relative path by
    // mistake would show up in the listing at the end.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QString refusal;
    try {
        IniFile(QString()).writeInteger("param", "cb1", 1);
    } catch (const IniWriteError &error) {
        refusal = QString::fromStdString(error.what());
    }
    // The current folder belongs to the whole process, so it is put back before the comparisons,
    // which return on failure and would leave later tests in a deleted folder.
    QVERIFY(QDir::setCurrent(previous));
    // It says why, and names no path that is not one.
    QCOMPARE(refusal, QStringLiteral("No home folder to keep the setting in"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
}

void TestIniFile::writeIntegerCreatesFolders_data()
{
    QTest::addColumn<int>("parentMode");    // of the folder that exists
    QTest::addColumn<QString>("missing");   // the folders to create below it
    QTest::addColumn<bool>("fileInTheWay"); // a file has the name of the first of them
    QTest::addColumn<bool>("written");

    QTest::newRow("one missing folder") << 0777 << QStringLiteral("velmora") << false << true;
    QTest::newRow("two missing folders") << 0777 << QStringLiteral(".config/velmora") << false << true;
    QTest::newRow("parent that takes no new folders") << 0555 << QStringLiteral(".config/velmora") << false << false;
    QTest::newRow("a file in place of a folder") << 0777 << QStringLiteral("file/velmora") << true << false;
}

// The configuration folder of an installed copy may not exist yet: it is
// made at the first write, private to the user, and only then.
void TestIniFile::writeIntegerCreatesFolders()
{
    QFETCH(int, parentMode);
    QFETCH(QString, missing);
    QFETCH(bool, fileInTheWay);
    QFETCH(bool, written);

    const QString parent = makeFolder(QStringLiteral("parent"), 0755);
    QVERIFY2(!parent.isEmpty(), "cannot create the folder");
    // The first part of the path: ".config/velmora" gives ".config". It is the name the file in
    // the way takes.
    const QString first = missing.section(QLatin1Char('/'), 0, 0);
    if (fileInTheWay)
        QVERIFY(writeFile(parent + QLatin1Char('/') + first, "x"));
    const QString path = parent + QLatin1Char('/') + missing + QStringLiteral("/kn3.ini");
    {
        const ModeRestorer restore(QFile::encodeName(parent), 0755);
        QVERIFY(::chmod(QFile::encodeName(parent).constData(), static_cast<mode_t>(parentMode)) == 0);
        // The folder argument is empty because the folder does not exist yet. Checking access to
        // it would end the job with FolderUnreachable before the write.
        const int status = runUnprivileged(WriteSetting, {path, 1, "", 0});
        const int expectedStatus = written ? Written : WriteRefused;
        QVERIFY2(status == expectedStatus,
                 qPrintable(QStringLiteral("expected %1, got %2").arg(describe(expectedStatus), describe(status))));
    }

    if (!written) {
        // A refused write must not leave a part of the folder chain behind. What remains is the
        // file that was in the way, if there was one.
        QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 fileInTheWay ? QStringList{first} : QStringList());
        return;
    }
    QCOMPARE(readFile(path), QByteArray("[param]\ncb1=1\n"));
    QString folder = parent;
    // Walks down from the parent: first parent/.config, then parent/.config/velmora. Each folder
    // made must be 0700, not just the last one.
    for (const QString &name : missing.split(QLatin1Char('/'))) {
        folder += QLatin1Char('/') + name;
        QVERIFY2(modeOf(folder) == 0700,
                 qPrintable(QStringLiteral("%1 has mode %2").arg(folder).arg(modeOf(folder), 0, 8)));
    }
}

void TestIniFile::rootWritesForTheFolderOwner_data()
{
    QTest::addColumn<QString>("missing"); // folders made below the user's folder
    QTest::addColumn<bool>("fileBefore"); // a kn3.ini only the user may read and write
    QTest::newRow("a new file in the user's portable folder") << QString() << false;
    QTest::newRow("the user's private file rewritten") << QString() << true;
    QTest::newRow("a configuration folder made in the user's home") << QStringLiteral(".config/velmora") << false;
}

// An administrator running a user's copy: what it writes stays the user's,
// who can still change the setting afterwards.
void TestIniFile::rootWritesForTheFolderOwner()
{
    QFETCH(QString, missing);
    QFETCH(bool, fileBefore);

    // Giving files to another user is reserved to root, so without it neither the fixture nor the
    // situation under test can be made.
    if (!testsupport::runningAsRoot())
        QSKIP("a write as root in another user's folder needs root");
    const QString home = makeFolder(QStringLiteral("home"), 0755);
    QVERIFY(testsupport::giveToChildUser(home));
    const QString folder = missing.isEmpty() ? home : home + QLatin1Char('/') + missing;
    const QString path = folder + QStringLiteral("/kn3.ini");
    if (fileBefore) {
        QVERIFY(writeFile(path, settingsWith("0")));
        QVERIFY(testsupport::giveToChildUser(path));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
    }

    // Called in this process, which is root here, and not through the child. That is the case
    // under test: root writes, the folder's owner must own the result.
    IniFile(path).writeInteger("param", "cb1", 1);

    QString made = home;
    QStringList owned{path};
    // An empty "missing" must give no folder at all. A plain split would return one empty name and
    // add the home folder with a trailing slash. For ".config/velmora" the list holds the file and
    // both folders.
    for (const QString &name : missing.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        owned << (made += QLatin1Char('/') + name);
    for (const QString &entry : owned) {
        struct stat info = {};
        QVERIFY2(::lstat(QFile::encodeName(entry).constData(), &info) == 0, qPrintable(entry));
        QVERIFY2(info.st_uid == testsupport::UnprivilegedId && info.st_gid == testsupport::UnprivilegedId,
                 qPrintable(QStringLiteral("%1 belongs to %2:%3").arg(entry).arg(info.st_uid).arg(info.st_gid)));
    }
    QCOMPARE(readFile(path), settingsWith("1"));
    // Ownership alone does not prove that the user can write again. The child therefore does so,
    // with the other value, so that the content has to change.
    const int status = runUnprivileged(WriteSetting, {path, 0, "", 0});
    QVERIFY2(status == Written, qPrintable(describe(status)));
    QCOMPARE(readFile(path), settingsWith("0"));
}

void TestIniFile::fileWithoutItsOwnersWriteBit_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("written");
    QTest::newRow("read-only for all") << 0444 << false;
    // The owner's bit decides, not whether some write bit is set: with 0464 the group may write
    // and the file still counts as read-only.
    QTest::newRow("writable by its group alone") << 0464 << false;
    QTest::newRow("writable by its owner") << 0644 << true;
}

// Marked read-only, the file stays as it is, also for root, whose own
// access the mode bits do not limit.
void TestIniFile::fileWithoutItsOwnersWriteBit()
{
    QFETCH(int, mode);
    QFETCH(bool, written);

    const QString path = m_dir->filePath(QStringLiteral("kn3.ini"));
    QVERIFY(writeFile(path, settingsWith("0")));
    const ModeRestorer restore(path, 0644);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0);
    bool refused = false;
    try {
        IniFile(path).writeInteger("param", "cb1", 1);
    } catch (const IniWriteError &error) {
        refused = true;
        QCOMPARE(QString::fromStdString(error.what()), QStringLiteral("Unable to write to ") + path);
    }
    QCOMPARE(refused, !written);
    QCOMPARE(readFile(path), settingsWith(written ? "1" : "0"));
    // The mode must survive both outcomes: a refusal may not loosen it, and a successful write may
    // not reset it.
    QCOMPARE(modeOf(path), mode_t(mode));
}

void TestIniFile::leftoverTemporaries_data()
{
    QTest::addColumn<QString>("shape"); // %1: the process id
    QTest::addColumn<bool>("writerLives");
    QTest::addColumn<bool>("othersFile"); // of user 65534; needs root
    QTest::addColumn<bool>("isLink");
    QTest::addColumn<bool>("removed");
    const QString ours = QStringLiteral(".kn3.ini.partial-%1-0");
    QTest::newRow("writer gone") << ours << false << false << false << true;
    // A plain literal is enough here, since Qt Test stores a const char pointer as a QString. The
    // last number differs from the first row to show that it plays no part in the choice.
    QTest::newRow("another attempt's, writer gone") << ".kn3.ini.partial-%1-7" << false << false << false << true;
    QTest::newRow("writer alive") << ours << true << false << false << false;
    QTest::newRow("another user's, writer gone") << ours << false << true << false << false;
    QTest::newRow("a link of that name, writer gone") << ours << false << false << true << false;
    // This name shares the beginning ".kn3.ini." but belongs to a file called kn3.ini.bak.
    // Matching by that beginning alone would delete it.
    QTest::newRow("another file's, writer gone") << ".kn3.ini.bak.partial-%1-0" << false << false << false << false;
    QTest::newRow("more after the attempt, writer gone")
        << ".kn3.ini.partial-%1-0~" << false << false << false << false;
}

// A run killed while it replaced the settings file leaves its temporary;
// the next write removes it, and nothing that may be another's.
void TestIniFile::leftoverTemporaries()
{
    QFETCH(QString, shape);
    QFETCH(bool, writerLives);
    QFETCH(bool, othersFile);
    QFETCH(bool, isLink);
    QFETCH(bool, removed);
    if (othersFile && !testsupport::runningAsRoot())
        QSKIP("a file of another user needs root to make");

    // The parent serves as the living writer: it is a running process other than this one, so its
    // temporary may still be in use.
    pid_t writer = ::getppid();
    if (!writerLives) {
        // A process that has ended and been reaped.
        writer = ::fork();
        // If the program cannot be started, the child leaves through _exit. Returning would run
        // the rest of the tests a second time in a copy of this process.
        if (writer == 0) {
            ::execl("/bin/true", "true", nullptr);
            ::_exit(127);
        }
        int status = 0;
        // The wait is needed for more than order: until it is reaped, an ended process keeps its
        // id and still looks alive to a check by signal 0.
        QVERIFY(::waitpid(writer, &status, 0) == writer);
    }
    const QString path = m_dir->filePath(QStringLiteral("kn3.ini"));
    QVERIFY(writeFile(path, settingsWith("0")));
    // The process id takes the place of %1: writer 4242 gives ".kn3.ini.partial-4242-0".
    const QString leftover = m_dir->filePath(shape.arg(writer));
    const QString target = m_dir->filePath(QStringLiteral("target"));
    if (isLink) {
        QVERIFY(writeFile(target, "a link's target"));
        QVERIFY(QFile::link(target, leftover));
    } else {
        QVERIFY(writeFile(leftover, "part of a settings file"));
    }
    if (othersFile)
        QVERIFY(testsupport::giveToChildUser(leftover));

    // Deleting a file depends on the rights to its folder, which this run has. Another user's
    // leftover thus survives just because the code under test spares it.
    IniFile(path).writeInteger("param", "cb1", 1);

    QCOMPARE(readFile(path), settingsWith("1"));
    // exists() follows links, so a link whose target was deleted would look gone. Asking for the
    // link itself first keeps the two cases apart.
    QCOMPARE(QFileInfo(leftover).isSymLink() || QFileInfo::exists(leftover), !removed);
    if (isLink)
        QCOMPARE(readFile(target), QByteArray("a link's target"));
}

// This main creates a QCoreApplication, the type that initMain() names for the child jobs, so no
// display is needed.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
