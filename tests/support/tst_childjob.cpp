// The child jobs of the tests: each runs in this program started afresh,
// as user 65534 where asked, in its folder, with its arguments byte for
// byte; what it answers, raises or suffers comes back, and a child that
// hangs is ended.

// lib
#include "childjob.h"
#include "ioerror.h"

// Qt
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

// POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

Q_DECLARE_METATYPE(testsupport::ChildUser)

namespace {

// Set by the test before it starts a child: a copy of this process would
// see it, a program started afresh sees 0.
int marker = 0;

// Who and where the job is: "uid gid groups parent marker folder".
const ChildJob Identity("identity", [](const JobArguments &) {
    char folder[4096] = {};
    if (!::getcwd(folder, sizeof folder))
        return JobAnswer(-1, "no current folder");
    const std::string ids = std::to_string(::geteuid()) + ' ' + std::to_string(::getegid()) + ' '
        + std::to_string(::getgroups(0, nullptr)) + ' ' + std::to_string(::getppid()) + ' ' + std::to_string(marker);
    return JobAnswer(1, ids + ' ' + folder);
});

// Its arguments, each in brackets.
const ChildJob Echo("echo", [](const JobArguments &arguments) {
    std::string all;
    for (qsizetype i = 0; i < arguments.size(); ++i)
        all += '[' + arguments.text(i) + ']';
    return JobAnswer(int(arguments.size()), all);
});

// The ways a job ends, by its first argument.
const ChildJob Ending("ending", [](const JobArguments &arguments) -> JobAnswer {
    const std::string how = arguments.text(0);
    if (how == "long text") {
        // Appended, not concatenated: GCC 12 at -O2 warns of a bound it
        // gets wrong for a temporary's concatenation.
        std::string text(200000, 'x');
        text.append("end");
        return {7, text};
    }
    if (how == "io error")
        throw fileio::IoError(fileio::IoError::AccessDenied);
    if (how == "other exception")
        throw std::runtime_error("not an IoError");
    if (how == "crash")
        std::abort();
    if (how == "missing argument")
        return {int(arguments.number(1))};
    if (how == "no number")
        return {int(arguments.number(0))};
    if (how == "silence") {
        ::close(childjob::answerDescriptor());
        ::pause();
    }
    if (how == "ready, then wait") {
        tellReady();
        ::pause();
    }
    return {0, "unknown ending"};
});

// Reads one byte from the descriptor given first, and looks whether the
// one given second is open.
const ChildJob Descriptors("descriptors", [](const JobArguments &arguments) {
    char byte = 0;
    const bool read = ::read(int(arguments.number(0)), &byte, 1) == 1;
    const bool secondOpen = ::fcntl(int(arguments.number(1)), F_GETFD) != -1;
    return JobAnswer(secondOpen ? 1 : 0, read ? std::string(1, byte) : std::string("nothing read"));
});

} // namespace

class TestChildJob : public QObject
{
    Q_OBJECT

public:
    static void initMain() { runChildJobIfAsked<QCoreApplication>(); }

private slots:
    void runsAfreshAsItsUser_data();
    void runsAfreshAsItsUser();
    void argumentsArriveWhole();
    void answers_data();
    void answers();
    void folderItsUserCannotEnter();
    void hungChildIsEnded();
    void readyChildKilled();
    void onlyInheritedDescriptorsStayOpen();
};

void TestChildJob::runsAfreshAsItsUser_data()
{
    QTest::addColumn<ChildUser>("user");
    QTest::newRow("this user") << ChildUser::This;
    // Run as root, a job of the player that kept root would pass every
    // permission check it exists to fail.
    QTest::newRow("the player") << ChildUser::Player;
}

void TestChildJob::runsAfreshAsItsUser()
{
    QFETCH(ChildUser, user);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);

    marker = 42;
    const ChildOutcome outcome = ChildProcess(Identity, dir.path(), {}, user).finish();
    marker = 0;
    QVERIFY2(outcome.kind == ChildOutcome::Returned && outcome.value == 1, qPrintable(describe(outcome)));

    const QStringList said = QString::fromStdString(outcome.message).split(QLatin1Char(' '));
    QCOMPARE(said.size(), 6);
    const bool player = user == ChildUser::Player && runningAsRoot();
    QCOMPARE(said[0].toUInt(), player ? UnprivilegedId : ::geteuid());
    QCOMPARE(said[1].toUInt(), player ? UnprivilegedId : ::getegid());
    if (player)
        QCOMPARE(said[2], QStringLiteral("0"));
    QCOMPARE(said[3].toLongLong(), qlonglong(::getpid()));
    QVERIFY2(said[4] == QStringLiteral("0"), "the job ran in a copy of the test's process");
    QCOMPARE(said[5], QDir(dir.path()).canonicalPath());
}

void TestChildJob::argumentsArriveWhole()
{
    const QByteArray odd("k\xF6nung %41+ \t\n%\0end", 19);
    const ChildOutcome outcome
        = runInChild(Echo, QDir::tempPath(), {QStringLiteral("a path/with spaces"), odd, QByteArray(), -12, "x"});
    QVERIFY2(outcome.kind == ChildOutcome::Returned, qPrintable(describe(outcome)));
    QCOMPARE(outcome.value, 5);
    QCOMPARE(QByteArray::fromStdString(outcome.message), "[a path/with spaces][" + odd + "][][-12][x]");
}

void TestChildJob::answers_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number"); // the value, or the IoError's code
    QTest::addColumn<QString>("message");

    QTest::newRow("a text longer than the pipe holds")
        << QByteArray("long text") << int(ChildOutcome::Returned) << 7 << QString(200000, 'x') + "end";
    QTest::newRow("an IoError") << QByteArray("io error") << int(ChildOutcome::Raised)
                                << int(fileio::IoError::AccessDenied) << QStringLiteral("File access denied");
    QTest::newRow("another exception") << QByteArray("other exception") << int(ChildOutcome::Broken) << 0
                                       << QStringLiteral("unexpected exception: not an IoError");
    QTest::newRow("a crash") << QByteArray("crash") << int(ChildOutcome::Broken) << 0
                             << QStringLiteral("the child ended without an answer: ended by signal 6 (Aborted)");
    QTest::newRow("an argument missing") << QByteArray("missing argument") << int(ChildOutcome::Broken) << 0
                                         << QStringLiteral("unexpected exception: the job has no argument 1");
    QTest::newRow("an argument that is no number")
        << QByteArray("no number") << int(ChildOutcome::Broken) << 0
        << QStringLiteral("unexpected exception: argument 0 of the job is no number");
}

void TestChildJob::answers()
{
    QFETCH(QByteArray, ending);
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(QString, message);

    const ChildOutcome outcome = runInChild(Ending, QDir::tempPath(), {ending});
    QVERIFY2(outcome.kind == kind, qPrintable(describe(outcome).left(200)));
    QCOMPARE(kind == ChildOutcome::Raised ? outcome.code : outcome.value, number);
    QCOMPARE(QString::fromStdString(outcome.message), message);
}

// The folder is entered as the job's user: none is entered by root for
// the player.
void TestChildJob::folderItsUserCannotEnter()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString closed = dir.filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkdir(closed));
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0) == 0);

    const ChildOutcome outcome = ChildProcess(Identity, closed, {}, ChildUser::Player).finish();
    QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0755) == 0);
    QCOMPARE(outcome.kind, ChildOutcome::Broken);
    QCOMPARE(QString::fromStdString(outcome.message),
             QStringLiteral("the child failed at entering the job's folder: Permission denied"));
}

// A job that neither answers nor ends is killed at the time limit.
void TestChildJob::hungChildIsEnded()
{
    ChildProcess child(Ending, QDir::tempPath(), {"silence"});
    const ChildOutcome outcome = child.finish(std::chrono::milliseconds(3000));
    QCOMPARE(outcome.kind, ChildOutcome::Broken);
    QCOMPARE(QString::fromStdString(outcome.message), QStringLiteral("no answer within 3000 ms, killed"));
    QVERIFY(WIFSIGNALED(child.status()) && WTERMSIG(child.status()) == SIGKILL);
    QCOMPARE(::kill(child.pid(), 0), -1);
}

void TestChildJob::readyChildKilled()
{
    ChildProcess child(Ending, QDir::tempPath(), {"ready, then wait"});
    QVERIFY(child.waitUntilReady());
    child.kill();
    const ChildOutcome outcome = child.finish();
    QCOMPARE(QString::fromStdString(outcome.message),
             QStringLiteral("the child ended without an answer: ended by signal 9 (Killed)"));
    QVERIFY(WIFSIGNALED(child.status()) && WTERMSIG(child.status()) == SIGKILL);
}

void TestChildJob::onlyInheritedDescriptorsStayOpen()
{
    int given[2];
    int other[2];
    QVERIFY(::pipe2(given, O_CLOEXEC) == 0);
    QVERIFY(::pipe2(other, O_CLOEXEC) == 0);
    QVERIFY(::write(given[1], "g", 1) == 1);

    const ChildOutcome outcome
        = ChildProcess(Descriptors, QDir::tempPath(), {given[0], other[0]}, ChildUser::This, {given[0]}).finish();
    for (const int fd : {given[0], given[1], other[0], other[1]})
        ::close(fd);
    QVERIFY2(outcome.kind == ChildOutcome::Returned, qPrintable(describe(outcome)));
    QCOMPARE(outcome.message, std::string("g"));
    QVERIFY2(outcome.value == 0, "a descriptor not handed on is open in the child");
}

QTEST_GUILESS_MAIN(TestChildJob)
#include "tst_childjob.moc"
