// lib
#include "filekind.h"
#include "savefile.h"
#include "savefixture.h"
#include "unprivileged.h"

// Qt
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <cerrno>
#include <memory>

using fileio::IoError;
using namespace savegame;
using testsupport::FileKind;

namespace {

// Opens the save file given.
const testsupport::ChildJob Open("open", [](const testsupport::JobArguments &arguments) {
    (void)openSaveFile(arguments.text(0));
    // Reached only when the open did not throw. The test goes by the outcome's kind, not by this
    // number.
    return 1;
});

} // namespace

// Checks opening a save file and the errors it raises. Opening is tried in a child process, which
// may run without privileges, because root is not held back by mode bits. The tables of codes and
// messages need no file and run in the test process.
class TestSaveFile : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls this before it creates the application object. A process started as a child
    // does its job here and so never gets as far as the tests. The job is a namespace-scope object
    // of this file, so it is already constructed by then.
    static void initMain() { testsupport::runChildJobIfAsked<QCoreApplication>(); }

private slots:
    void init();

    void openFailure_data();
    void openFailure();
    void messageByCode_data();
    void messageByCode();
    void fromErrno_data();
    void fromErrno();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Replaced by init(), and deleting the old QTemporaryDir removes its folder from the disk.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each data row as well as each function, so no row sees the files or mode bits of the
// one before. If the check fails, Qt Test skips that row's test.
void TestSaveFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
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
    // With the read-only rows this shows that an open needs both reading and writing to be
    // allowed.
    QTest::newRow("write-only file") << FileKind::WriteOnly << true << 5 << "File access denied";
    // Shows that the unprivileged child can open a file at all, so the
    // refusals above come from the mode bits.
    QTest::newRow("writable file, unprivileged") << FileKind::Writable << true << 0 << "";
    QTest::newRow("writable file") << FileKind::Writable << false << 0 << "";
}

// Lays the kind of file out, opens it in a child and compares how the child ended, then looks at
// the folder to see that the attempt left it as it was.
void TestSaveFile::openFailure()
{
    QFETCH(FileKind, kind);
    QFETCH(bool, unprivileged);
    QFETCH(int, code);
    QFETCH(QString, message);

    // The unprivileged child must be able to enter the directory.
    QVERIFY(testsupport::openToChildUser(m_dir->path()));
    const QString name = QStringLiteral("konung3.sa0");
    const QByteArray content = testsupport::saveBytes(1136918, 1);
    QVERIFY2(testsupport::makeFileKind(kind, path(name), content), "cannot make the fixture");
    // The checks below return from the function when they fail. As a named local, the restorer is
    // destroyed on that way out too.
    testsupport::ModeRestorer restore(path(name), 0644);

    // The job gets the bare file name, so the folder has to be passed along for the child to find
    // it.
    const testsupport::ChildOutcome outcome = testsupport::runAs(unprivileged, m_dir->path(), Open, {name});

    if (code == 0) {
        QVERIFY2(outcome.kind == testsupport::ChildOutcome::Returned, qPrintable(testsupport::describe(outcome)));
    } else {
        QVERIFY2(outcome.kind == testsupport::ChildOutcome::Raised, qPrintable(testsupport::describe(outcome)));
        QCOMPARE(outcome.code, code);
        QCOMPARE(QString::fromStdString(outcome.message), message);
    }

    // A failed open creates nothing and an open truncates nothing.
    const QFileInfo info(path(name));
    // A folder's size says nothing about the content, so that kind is left out.
    if (kind == FileKind::Missing)
        QVERIFY2(!info.exists(), "the failed open created the file");
    else if (kind != FileKind::Folder)
        QCOMPARE(info.size(), content.size());
}

// Codes without a text of their own fall back to "I/O error" and the number. Rows 1, 6 and 103 lie
// right beside codes that have one, so a range taken too wide would show.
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
    QTest::newRow("102") << 102 << "File too large";
    QTest::newRow("103") << 103 << "I/O error 103";
}

// The exception and the free function must give the same text for a code.
void TestSaveFile::messageByCode()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    const IoError error(code);
    QCOMPARE(error.code(), code);
    QCOMPARE(QString::fromStdString(error.what()), message);
    QCOMPARE(QString::fromStdString(fileio::ioErrorMessage(code)), message);
}

// Several errno values may share one code: EMFILE and ENFILE both become 4. A value with no
// counterpart keeps its own number, as EBUSY does.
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
    // A link where O_NOFOLLOW allows none.
    QTest::newRow("ELOOP") << ELOOP << 5 << "File access denied";
    // EIO is 5 on Linux, but it is no refusal of access.
    QTest::newRow("EIO") << EIO << 5 << "I/O error 5";
    QTest::newRow("EBUSY") << EBUSY << EBUSY << QStringLiteral("I/O error %1").arg(EBUSY);
}

// Code and message are both compared because the code alone does not settle the text: IoError(5)
// says "File access denied", while fromErrno(EIO) also has code 5 but says "I/O error 5".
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
