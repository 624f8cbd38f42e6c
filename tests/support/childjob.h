// Work a test hands to a child process: a job, a function the test program
// registers under a name, run by the test program started afresh.
//
// A test process has threads (QtTest's watchdog, the sanitizers'), and one
// of them may hold a lock, the allocator's say, at the moment of a fork: in
// the child its copy is never released, and a child that allocates waits on
// it for ever. So the child of fork makes nothing but system calls: it
// gives up root where asked, enters its folder and starts this program
// again, whose initMain() runs the job named in its environment and ends.
// The job answers through a pipe: its number and text, an IoError it
// raised, or what went wrong.
//
// A test class with jobs declares
//     static void initMain() { testsupport::runChildJobIfAsked<QCoreApplication>(); }
// (QApplication where a job shows widgets) and its jobs at namespace scope:
//     const testsupport::ChildJob Probe("probe", [](const testsupport::JobArguments &a) { ... });
#pragma once

// lib
#include "ioerror.h"

// Qt
#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Std
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <concepts>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// POSIX
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

inline constexpr uid_t UnprivilegedId = 65534;

[[nodiscard]] inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// What a job did in its child.
struct ChildOutcome
{
    enum Kind { Returned, Raised, Broken } kind = Broken;
    int value = 0;       // the job's number when Returned
    int code = 0;        // the IoError's code when Raised
    std::string message; // the job's text when Returned, the IoError's message,
                         // or what went wrong when Broken
};

[[nodiscard]] inline QString describe(const ChildOutcome &outcome)
{
    switch (outcome.kind) {
    case ChildOutcome::Returned: return QStringLiteral("returned %1").arg(outcome.value);
    case ChildOutcome::Raised:
        return QStringLiteral("raised IoError %1 \"%2\"")
            .arg(outcome.code)
            .arg(QString::fromStdString(outcome.message));
    case ChildOutcome::Broken: return QStringLiteral("broken: ") + QString::fromStdString(outcome.message);
    }
    return {};
}

// What a job answers: a number, and a text where it has one.
struct JobAnswer
{
    JobAnswer(int number = 0, std::string said = {})
        : value(number)
        , text(std::move(said))
    {
    }
    int value;
    std::string text;
};

// The arguments a job is given, as bytes. One that is missing or not the
// number asked for is a fault of the test: it breaks the job.
class JobArguments
{
public:
    JobArguments() = default;
    explicit JobArguments(QByteArrayList bytes)
        : m_bytes(std::move(bytes))
    {
    }

    [[nodiscard]] qsizetype size() const { return m_bytes.size(); }
    [[nodiscard]] const QByteArray &bytes(qsizetype i) const
    {
        if (i < 0 || i >= m_bytes.size())
            throw std::logic_error("the job has no argument " + std::to_string(i));
        return m_bytes[i];
    }
    [[nodiscard]] QString path(qsizetype i) const { return QFile::decodeName(bytes(i)); }
    [[nodiscard]] std::string text(qsizetype i) const { return bytes(i).toStdString(); }
    [[nodiscard]] qlonglong number(qsizetype i) const
    {
        bool ok = false;
        const qlonglong value = bytes(i).toLongLong(&ok);
        if (!ok)
            throw std::logic_error("argument " + std::to_string(i) + " of the job is no number");
        return value;
    }

private:
    QByteArrayList m_bytes;
};

// One argument as a test gives it: a path, bytes or a number.
struct JobArgument
{
    JobArgument(const QString &path)
        : bytes(QFile::encodeName(path))
    {
    }
    JobArgument(QByteArray raw)
        : bytes(std::move(raw))
    {
    }
    JobArgument(const char *raw)
        : bytes(raw)
    {
    }
    JobArgument(const std::string &raw)
        : bytes(QByteArray::fromStdString(raw))
    {
    }
    template <std::integral Number>
    JobArgument(Number number)
        : bytes(QByteArray::number(number))
    {
    }
    QByteArray bytes;
};

namespace childjob {

// What the child of fork finds in its environment: the descriptor to
// answer on, the job's name and its arguments, each percent-encoded and
// separated by spaces.
inline constexpr char Variable[] = "VELMORA_CHILD_JOB";

// The records of the pipe, each led by its tag.
inline constexpr char ReadyTag = 'R';
inline constexpr char AnswerTag = 'A';
inline constexpr char LaunchTag = 'L';

struct AnswerRecord
{
    char tag = AnswerTag;
    std::int32_t kind = 0;
    std::int32_t value = 0;
    std::int32_t code = 0;
    std::uint32_t length = 0; // of the message that follows
};

// What the child of fork could not do; no job ran.
struct LaunchRecord
{
    char tag = LaunchTag;
    std::int32_t step = 0;
    std::int32_t error = 0;
};

enum LaunchStep : std::int32_t { SignalMask = 1, DropIds, StillRoot, EnterFolder, KeepDescriptor, Start };

inline const char *stepName(std::int32_t step)
{
    switch (step) {
    case SignalMask: return "clearing the signal mask";
    case DropIds: return "dropping root";
    case StillRoot: return "dropping root (still root after it)";
    case EnterFolder: return "entering the job's folder";
    case KeepDescriptor: return "keeping a descriptor";
    case Start: return "starting the program";
    }
    return "an unknown step";
}

inline bool writeAll(int fd, const void *data, std::size_t size)
{
    const char *from = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, from, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        from += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// The descriptor a job answers on, in the program started for it.
inline int &answerDescriptor()
{
    static int fd = -1;
    return fd;
}

} // namespace childjob

// A job of this test program, known by its name in the program started
// for it. Declared at namespace scope, so that it is known before main.
class ChildJob
{
public:
    using Function = std::function<JobAnswer(const JobArguments &)>;

    ChildJob(const char *name, Function run)
        : m_name(name)
        , m_run(std::move(run))
    {
        if (!registry().emplace(m_name, this).second)
            qFatal("two child jobs are named %s", name);
    }
    ChildJob(const ChildJob &) = delete;
    ChildJob &operator=(const ChildJob &) = delete;
    ~ChildJob() { registry().erase(m_name); }

    [[nodiscard]] const std::string &name() const { return m_name; }

    // Runs the job in this process: what it did, as a child would answer.
    [[nodiscard]] ChildOutcome run(const JobArguments &arguments) const
    {
        try {
            JobAnswer answer = m_run(arguments);
            return {ChildOutcome::Returned, answer.value, 0, std::move(answer.text)};
        } catch (const fileio::IoError &e) {
            return {ChildOutcome::Raised, 0, e.code(), e.what()};
        } catch (const std::exception &e) {
            return {ChildOutcome::Broken, 0, 0, std::string("unexpected exception: ") + e.what()};
        } catch (...) {
            return {ChildOutcome::Broken, 0, 0, "unexpected exception"};
        }
    }

    [[nodiscard]] static const ChildJob *named(const std::string &name)
    {
        const auto found = registry().find(name);
        return found == registry().end() ? nullptr : found->second;
    }

private:
    static std::map<std::string, const ChildJob *> &registry()
    {
        static std::map<std::string, const ChildJob *> jobs;
        return jobs;
    }

    std::string m_name;
    Function m_run;
};

// In a job: tells the test that the job has come as far as it waits for
// (ChildProcess::waitUntilReady), e.g. to the work a kill is to interrupt.
inline void tellReady()
{
    const int fd = childjob::answerDescriptor();
    if (fd >= 0)
        (void)childjob::writeAll(fd, &childjob::ReadyTag, 1);
}

// In initMain(): when this program was started for a job, runs it with an
// application of its own, answers and ends; else returns at once.
template <class Application> void runChildJobIfAsked()
{
    const QByteArray call = qgetenv(childjob::Variable);
    if (call.isNull())
        return;
    // Nothing this job starts in turn is taken for a job.
    qunsetenv(childjob::Variable);
    const QByteArrayList words = call.split(' ');
    bool numbered = false;
    const int fd = words[0].toInt(&numbered);
    if (!numbered || words.size() < 2 || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
        std::fprintf(stderr, "started for a child job without its answer descriptor: %s\n", call.constData());
        std::fflush(stderr);
        ::_exit(125);
    }
    childjob::answerDescriptor() = fd;

    QByteArrayList arguments;
    for (qsizetype i = 2; i < words.size(); ++i)
        arguments << QByteArray::fromPercentEncoding(words[i]);
    const std::string name = QByteArray::fromPercentEncoding(words[1]).toStdString();

    ChildOutcome outcome{ChildOutcome::Broken, 0, 0, "this program has no job named " + name};
    {
        static int argc = 1;
        static QByteArray program = QFile::encodeName(QStringLiteral("/proc/self/exe"));
        static char *argv[] = {program.data(), nullptr};
        Application application(argc, argv);
        application.setAttribute(Qt::AA_Use96Dpi, true);
        if (const ChildJob *job = ChildJob::named(name))
            outcome = job->run(JobArguments(arguments));
    }

    childjob::AnswerRecord record;
    record.kind = outcome.kind;
    record.value = outcome.value;
    record.code = outcome.code;
    record.length = static_cast<std::uint32_t>(outcome.message.size());
    const bool answered = childjob::writeAll(fd, &record, sizeof record)
        && childjob::writeAll(fd, outcome.message.data(), outcome.message.size());
    std::fflush(nullptr);
    // It ends without the exit handlers: the test checks its own leaks, and
    // the leak check at exit would read its suppressions from a tree the
    // unprivileged user may not reach.
    ::_exit(answered ? 0 : 1);
}

// Whose the child is: this user's, or user 65534's when the tests run as
// root, for whom a file's mode bits decide what it may do.
enum class ChildUser { This, Player };

// A job running in a child process. The child is killed and reaped when
// the object goes, if it has not ended by then.
class ChildProcess
{
public:
    // Longer than any job takes on a loaded machine, short of the test's
    // own time limit.
    static constexpr std::chrono::milliseconds TimeLimit{90000};

    // Starts `job` with `arguments` in `folder` (which the child's user
    // must be able to enter). The descriptors `inherited` stay open in it.
    ChildProcess(const ChildJob &job, const QString &folder, const std::vector<JobArgument> &arguments = {},
                 ChildUser user = ChildUser::This, const std::vector<int> &inherited = {})
    {
        start(job, QFile::encodeName(folder), arguments, user == ChildUser::Player && runningAsRoot(), inherited);
    }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    ~ChildProcess()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            reap();
        }
        closeAnswer();
    }

    [[nodiscard]] pid_t pid() const { return m_pid; }

    // Waits until the job tells it is ready: false when it ended first,
    // or the time ran out.
    bool waitUntilReady(std::chrono::milliseconds limit = TimeLimit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!m_ready && readMore(deadline)) { }
        return m_ready;
    }

    void kill()
    {
        if (m_pid > 0 && !m_reaped)
            ::kill(m_pid, SIGKILL);
    }

    // Waits for the job's end, killing it after `limit`: what it did.
    ChildOutcome finish(std::chrono::milliseconds limit = TimeLimit)
    {
        if (!m_problem.empty())
            return {ChildOutcome::Broken, 0, 0, m_problem};
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (readMore(deadline)) { }
        // The pipe closes when the job ends, unless it closed it itself.
        const bool late = m_answer >= 0 || !reap(deadline);
        closeAnswer();
        if (late) {
            ::kill(m_pid, SIGKILL);
            reap();
        }
        if (late)
            return {ChildOutcome::Broken, 0, 0, "no answer within " + std::to_string(limit.count()) + " ms, killed"};
        if (m_launchFailed)
            return {ChildOutcome::Broken, 0, 0,
                    std::string("the child failed at ") + childjob::stepName(m_launch.step) + ": "
                        + std::strerror(m_launch.error)};
        if (!m_answered)
            return {ChildOutcome::Broken, 0, 0, "the child ended without an answer: " + statusText()};
        if (!WIFEXITED(m_status) || WEXITSTATUS(m_status) != 0)
            return {ChildOutcome::Broken, 0, 0, "the child answered, then ended badly: " + statusText()};
        return m_outcome;
    }

    // The child's wait status once finish() has reaped it.
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] std::string statusText() const
    {
        if (WIFEXITED(m_status))
            return "exit status " + std::to_string(WEXITSTATUS(m_status));
        if (WIFSIGNALED(m_status))
            return "ended by signal " + std::to_string(WTERMSIG(m_status)) + " (" + ::strsignal(WTERMSIG(m_status))
                + ")";
        return "wait status " + std::to_string(m_status);
    }

private:
    void start(const ChildJob &job, const QByteArray &folder, const std::vector<JobArgument> &arguments, bool dropIds,
               const std::vector<int> &inherited)
    {
        // Everything the child needs is made here: after the fork it makes
        // system calls only, each one of those safe in a signal handler.
        const int program = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        if (program < 0) {
            m_problem = std::string("cannot open this program: ") + std::strerror(errno);
            return;
        }
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            m_problem = std::string("pipe: ") + std::strerror(errno);
            ::close(program);
            return;
        }

        QByteArray call = QByteArray::number(fds[1]) + ' ' + QByteArray::fromStdString(job.name()).toPercentEncoding();
        for (const JobArgument &argument : arguments)
            call += ' ' + argument.bytes.toPercentEncoding();
        std::vector<QByteArray> environment;
        const QByteArray ours = QByteArray(childjob::Variable) + '=';
        for (char **entry = environ; *entry; ++entry) {
            if (std::strncmp(*entry, ours.constData(), static_cast<std::size_t>(ours.size())) != 0)
                environment.emplace_back(*entry);
        }
        environment.push_back(ours + call);
        std::vector<char *> envp;
        for (QByteArray &entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        // A test function named so would never be found: a test program
        // without the initMain() above ends at once instead of running its
        // tests as the child.
        QByteArray name = "/proc/self/exe";
        QByteArray guard = "started-for-a-child-job-without-initMain";
        char *argv[] = {name.data(), guard.data(), nullptr};
        sigset_t noSignals;
        sigemptyset(&noSignals);
        const char *folderPath = folder.constData();
        const int answer = fds[1];
        const int *keep = inherited.data();
        const std::size_t kept = inherited.size();

        m_pid = ::fork();
        if (m_pid == 0) {
            const auto fail = [answer](childjob::LaunchStep step) {
                childjob::LaunchRecord record;
                record.step = step;
                record.error = errno;
                (void)!::write(answer, &record, sizeof record);
                ::_exit(127);
            };
            if (::sigprocmask(SIG_SETMASK, &noSignals, nullptr) != 0)
                fail(childjob::SignalMask);
            if (dropIds) {
                if (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedId) != 0 || ::setuid(UnprivilegedId) != 0)
                    fail(childjob::DropIds);
                if (::geteuid() == 0 || ::getegid() == 0 || ::setuid(0) == 0)
                    fail(childjob::StillRoot);
            }
            // After the ids: a folder the job's user cannot enter is a
            // failure, not a folder entered by root.
            if (::chdir(folderPath) != 0)
                fail(childjob::EnterFolder);
            if (::fcntl(answer, F_SETFD, 0) != 0)
                fail(childjob::KeepDescriptor);
            for (std::size_t i = 0; i < kept; ++i) {
                if (::fcntl(keep[i], F_SETFD, 0) != 0)
                    fail(childjob::KeepDescriptor);
            }
            ::fexecve(program, argv, envp.data());
            fail(childjob::Start);
        }
        const int forkError = errno;
        ::close(program);
        ::close(fds[1]);
        m_answer = fds[0];
        if (m_pid < 0) {
            m_problem = std::string("fork: ") + std::strerror(forkError);
            closeAnswer();
        }
    }

    // Reads what has come, waiting until the deadline: false once the
    // child closed the pipe or the time is over.
    bool readMore(std::chrono::steady_clock::time_point deadline)
    {
        if (m_answer < 0)
            return false;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched{m_answer, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            return true;
        char buffer[4096];
        const ssize_t got = ::read(m_answer, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            return true;
        if (got <= 0) {
            closeAnswer();
            return false;
        }
        m_received.append(buffer, got);
        takeRecords();
        return true;
    }

    void takeRecords()
    {
        while (!m_received.isEmpty()) {
            const char tag = m_received[0];
            qsizetype length = 0;
            if (tag == childjob::ReadyTag) {
                m_ready = true;
                length = 1;
            } else if (tag == childjob::LaunchTag) {
                if (m_received.size() < qsizetype(sizeof m_launch))
                    return;
                std::memcpy(&m_launch, m_received.constData(), sizeof m_launch);
                m_launchFailed = true;
                length = sizeof m_launch;
            } else if (tag == childjob::AnswerTag) {
                childjob::AnswerRecord record;
                if (m_received.size() < qsizetype(sizeof record))
                    return;
                std::memcpy(&record, m_received.constData(), sizeof record);
                length = qsizetype(sizeof record) + record.length;
                if (m_received.size() < length)
                    return;
                m_outcome = {static_cast<ChildOutcome::Kind>(record.kind), record.value, record.code,
                             m_received.mid(sizeof record, record.length).toStdString()};
                m_answered = true;
            } else {
                m_outcome = {ChildOutcome::Broken, 0, 0, "the child's answer is garbled"};
                m_answered = true;
                m_received.clear();
                return;
            }
            m_received.remove(0, length);
        }
    }

    // Whether the child ended and was reaped before the deadline.
    bool reap(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max())
    {
        if (m_pid <= 0 || m_reaped)
            return true;
        const bool waitForGood = deadline == std::chrono::steady_clock::time_point::max();
        for (;;) {
            const pid_t ended = ::waitpid(m_pid, &m_status, waitForGood ? 0 : WNOHANG);
            if (ended == m_pid) {
                m_reaped = true;
                return true;
            }
            if (ended < 0 && errno != EINTR) {
                m_reaped = true; // not ours to wait for any more
                return true;
            }
            if (ended == 0) {
                if (std::chrono::steady_clock::now() > deadline)
                    return false;
                ::usleep(1000);
            }
        }
    }

    void closeAnswer()
    {
        if (m_answer >= 0)
            ::close(m_answer);
        m_answer = -1;
    }

    pid_t m_pid = -1;
    int m_answer = -1;
    int m_status = 0;
    bool m_reaped = false;
    bool m_ready = false;
    bool m_answered = false;
    bool m_launchFailed = false;
    childjob::LaunchRecord m_launch;
    ChildOutcome m_outcome;
    QByteArray m_received;
    std::string m_problem; // why no child was started
};

// Runs `job` in a child of this user in `folder` and waits for its answer.
inline ChildOutcome runInChild(const ChildJob &job, const QString &folder,
                               const std::vector<JobArgument> &arguments = {})
{
    return ChildProcess(job, folder, arguments).finish();
}

} // namespace testsupport
