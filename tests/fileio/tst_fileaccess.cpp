// Reads with a bound: a file that holds more than the bound reads as
// nothing rather than as its first part. Opens for writing: a link leads
// only to its owner's file, a file without its owner's write bit is not
// written, and root writes in another user's folder only that user's
// files; reads go wherever they lead.

// lib
#include "fileaccess.h"
#include "files.h"

// lib
#include "ioerror.h"

// Qt
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// POSIX
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t Bound = 100;
// The user a row hands a file, a link or the folder to.
constexpr uid_t OtherUser = 65534;

// What stands at the name opened, and whose.
enum class Named { OwnFile, OthersFile, OwnLinkToOwnFile, OthersLinkToOwnFile, OthersLinkToOthersFile };

} // namespace

Q_DECLARE_METATYPE(Named)

class TestFileAccess : public QObject
{
    Q_OBJECT

private slots:
    void readBounded_data();
    void readBounded();
    void openForWriting_data();
    void openForWriting();
};

void TestFileAccess::readBounded_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("read");

    QTest::newRow("empty") << 0 << true;
    QTest::newRow("one byte") << 1 << true;
    QTest::newRow("one byte short of the bound") << int(Bound) - 1 << true;
    QTest::newRow("exactly the bound") << int(Bound) << true;
    QTest::newRow("one byte past the bound") << int(Bound) + 1 << false;
    QTest::newRow("far past the bound") << int(Bound) * 1000 << false;
}

void TestFileAccess::readBounded()
{
    QFETCH(int, size);
    QFETCH(bool, read);

    const QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString path = dir.filePath(QStringLiteral("file"));
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    QVERIFY(testsupport::writeFile(path, bytes));

    const fileio::FileDescriptor file = fileio::openRegularFile(path.toStdString(), O_RDONLY);
    const std::optional<std::string> got = fileio::readBounded(file.get(), Bound);
    QCOMPARE(got.has_value(), read);
    if (read)
        QCOMPARE(QByteArray::fromStdString(*got), bytes);
}

void TestFileAccess::openForWriting_data()
{
    QTest::addColumn<Named>("named");
    QTest::addColumn<int>("mode"); // of the file the name leads to
    QTest::addColumn<bool>("othersFolder");
    QTest::addColumn<bool>("written");
    QTest::newRow("a file of one's own") << Named::OwnFile << 0644 << false << true;
    QTest::newRow("a file without its owner's write bit") << Named::OwnFile << 0444 << false << false;
    QTest::newRow("writable by its group alone") << Named::OwnFile << 0464 << false << false;
    QTest::newRow("one's own link to one's own file") << Named::OwnLinkToOwnFile << 0644 << false << true;
    QTest::newRow("another's link to one's own file") << Named::OthersLinkToOwnFile << 0644 << false << false;
    QTest::newRow("another's link to that user's file") << Named::OthersLinkToOthersFile << 0644 << false << true;
    QTest::newRow("another's file in that user's folder") << Named::OthersFile << 0644 << true << true;
    QTest::newRow("one's own file in another's folder") << Named::OwnFile << 0644 << true << false;
    QTest::newRow("another's link to one's file in that user's folder")
        << Named::OthersLinkToOwnFile << 0644 << true << false;
}

// Root's rows, whose own access no mode bit limits; a read opens them all.
void TestFileAccess::openForWriting()
{
    QFETCH(Named, named);
    QFETCH(int, mode);
    QFETCH(bool, othersFolder);
    QFETCH(bool, written);
    if (::geteuid() != 0)
        QSKIP("files of another user need root to make");

    const QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QByteArray target = QFile::encodeName(elsewhere.filePath(QStringLiteral("target")));
    QVERIFY(testsupport::writeFile(QString::fromLocal8Bit(target), "bytes"));
    QVERIFY(::chmod(target.constData(), mode_t(mode)) == 0);
    const bool linked = named != Named::OwnFile && named != Named::OthersFile;
    const bool othersTarget = named == Named::OthersFile || named == Named::OthersLinkToOthersFile;
    if (othersTarget)
        QVERIFY(::chown(target.constData(), OtherUser, OtherUser) == 0);
    const std::string name = QFile::encodeName(dir.filePath(QStringLiteral("name"))).toStdString();
    if (linked) {
        QVERIFY(::symlink(target.constData(), name.c_str()) == 0);
        if (named != Named::OwnLinkToOwnFile)
            QVERIFY(::lchown(name.c_str(), OtherUser, OtherUser) == 0);
    } else {
        QVERIFY(::link(target.constData(), name.c_str()) == 0);
    }
    if (othersFolder)
        QVERIFY(::chown(QFile::encodeName(dir.path()).constData(), OtherUser, OtherUser) == 0);

    bool opened = true;
    try {
        (void)fileio::openRegularFile(name, O_RDWR);
    } catch (const fileio::IoError &error) {
        opened = false;
        QCOMPARE(QString::fromStdString(error.what()), QStringLiteral("File access denied"));
    }
    QCOMPARE(opened, written);
    QVERIFY(fileio::openRegularFile(name, O_RDONLY).isOpen());
}

QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_fileaccess.moc"
