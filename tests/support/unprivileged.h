// Root opens a read-only file for writing regardless of its mode bits, and
// CI runs as root. So every "cannot be opened" case that rests on
// permissions runs its job in a forked child that first drops to the
// unprivileged user 65534; when the tests already run unprivileged, the
// child runs the job as it is.
#pragma once

// lib
#include "currentfolder.h"
#include "ioerror.h"

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

// POSIX
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

inline constexpr uid_t UnprivilegedId = 65534;

[[nodiscard]] inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// What the job did in the child.
struct ChildOutcome
{
    enum Kind { Returned, Raised, Broken } kind = Broken;
    int value = 0;       // the job's result when Returned
    int code = 0;        // the IoError's code when Raised
    std::string message; // the job's text when Returned, the IoError's message,
                         // or what went wrong when Broken
};

// Hands a fixture file to the user the child will run as, so that its mode
// bits are the only thing that can stop the child.
[[nodiscard]] inline bool giveToChildUser(const QString &path)
{
    if (!runningAsRoot())
        return true;
    return ::lchown(path.toLocal8Bit().constData(), UnprivilegedId, UnprivilegedId) == 0;
}

// Runs `job` in a child process with `dir` as its current directory (it must
// be searchable by user 65534, e.g. mode 0755). The job answers with a number
// and a text; an IoError it raises is passed back; anything else going wrong
// is Broken with a reason.
inline ChildOutcome runUnprivilegedJob(const QString &dir, const std::function<std::pair<int, std::string>()> &job)
{
    struct Wire
    {
        int kind;
        int value;
        int code;
        char message[1024];
    };

    int fds[2];
    if (::pipe(fds) != 0)
        return {ChildOutcome::Broken, 0, 0, std::string("pipe: ") + std::strerror(errno)};

    const QByteArray dirPath = dir.toLocal8Bit();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {ChildOutcome::Broken, 0, 0, std::string("fork: ") + std::strerror(errno)};
    }

    if (pid == 0) {
        ::close(fds[0]);
        Wire wire{};
        auto say = [&](int kind, int value, int code, const std::string &message) {
            wire.kind = kind;
            wire.value = value;
            wire.code = code;
            std::strncpy(wire.message, message.c_str(), sizeof wire.message - 1);
            const ssize_t put = ::write(fds[1], &wire, sizeof wire);
            ::_exit(put == static_cast<ssize_t>(sizeof wire) ? 0 : 1);
        };
        if (::chdir(dirPath.constData()) != 0)
            say(ChildOutcome::Broken, 0, 0, std::string("chdir: ") + std::strerror(errno));
        if (runningAsRoot()) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedId) != 0 || ::setuid(UnprivilegedId) != 0)
                say(ChildOutcome::Broken, 0, 0, std::string("dropping root: ") + std::strerror(errno));
            if (::geteuid() == 0 || ::getegid() == 0)
                say(ChildOutcome::Broken, 0, 0, "still root after dropping privileges");
        }
        try {
            const auto [value, text] = job();
            say(ChildOutcome::Returned, value, 0, text);
        } catch (const fileio::IoError &e) {
            say(ChildOutcome::Raised, 0, e.code(), e.what());
        } catch (const std::exception &e) {
            say(ChildOutcome::Broken, 0, 0, std::string("unexpected exception: ") + e.what());
        } catch (...) {
            say(ChildOutcome::Broken, 0, 0, "unexpected exception");
        }
        ::_exit(2);
    }

    ::close(fds[1]);
    Wire wire{};
    std::size_t got = 0;
    while (got < sizeof wire) {
        const ssize_t n = ::read(fds[0], reinterpret_cast<char *>(&wire) + got, sizeof wire - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (got != sizeof wire)
        return {ChildOutcome::Broken, 0, 0, "child ended without an answer, status " + std::to_string(status)};
    wire.message[sizeof wire.message - 1] = '\0';
    return {static_cast<ChildOutcome::Kind>(wire.kind), wire.value, wire.code, wire.message};
}

// The same for a job that answers with a number.
inline ChildOutcome runUnprivileged(const QString &dir, const std::function<int()> &job)
{
    return runUnprivilegedJob(dir, [&job] { return std::pair<int, std::string>(job(), std::string()); });
}

// The same for a job that answers with a text, such as a path.
inline ChildOutcome runUnprivilegedForText(const QString &dir, const std::function<std::string()> &job)
{
    return runUnprivilegedJob(dir, [&job] { return std::pair<int, std::string>(0, job()); });
}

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

// A text job run as user 65534 in `dir`, for rows that compare one line:
// the job's text, or "!" and what went wrong, which no expected text matches.
inline QString textFromUnprivileged(const QString &dir, const std::function<QString()> &job)
{
    const ChildOutcome outcome = runUnprivilegedForText(dir, [&job] { return job().toStdString(); });
    if (outcome.kind != ChildOutcome::Returned)
        return QLatin1Char('!') + describe(outcome);
    return QString::fromStdString(outcome.message);
}

// The same job run in this process, in `dir` for its length: the rows of
// the user the tests run as, beside those of user 65534.
inline ChildOutcome runHere(const QString &dir, const std::function<int()> &job)
{
    const CurrentFolderScope inside(dir);
    if (!inside.entered())
        return {ChildOutcome::Broken, 0, 0, "cannot enter " + dir.toStdString()};
    try {
        return {ChildOutcome::Returned, job(), 0, {}};
    } catch (const fileio::IoError &e) {
        return {ChildOutcome::Raised, 0, e.code(), e.what()};
    }
}

// The job as user 65534 or as this user, as a row asks.
inline ChildOutcome runAs(bool unprivileged, const QString &dir, const std::function<int()> &job)
{
    return unprivileged ? runUnprivileged(dir, job) : runHere(dir, job);
}

// Lets user 65534 enter and read the folder (mode 0755).
[[nodiscard]] inline bool openToChildUser(const QString &dir)
{
    return ::chmod(dir.toLocal8Bit().constData(), 0755) == 0;
}

// Puts a fixture file or folder back to the given mode when the scope ends,
// so QTemporaryDir can clean up and later rows start from a known state.
class ModeRestorer
{
public:
    ModeRestorer(const QString &path, mode_t restoreTo)
        : m_path(path.toLocal8Bit())
        , m_mode(restoreTo)
    {
    }
    ModeRestorer(const ModeRestorer &) = delete;
    ModeRestorer &operator=(const ModeRestorer &) = delete;
    ~ModeRestorer()
    {
        struct stat info = {};
        if (::lstat(m_path.constData(), &info) == 0 && !S_ISLNK(info.st_mode))
            ::chmod(m_path.constData(), m_mode);
    }

private:
    QByteArray m_path;
    mode_t m_mode;
};

} // namespace testsupport
