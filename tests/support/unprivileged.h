// Root opens a read-only file for writing regardless of its mode bits, and
// CI runs as root. So every "cannot be opened" case that rests on
// permissions runs its job (childjob.h) in a child that first drops to the
// unprivileged user 65534; when the tests already run unprivileged, the
// child runs the job as it is.
#pragma once

// lib
#include "childjob.h"
#include "currentfolder.h"

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <vector>

// POSIX
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

// Hands a fixture file to the user the child will run as, so that its mode
// bits are the only thing that can stop the child.
[[nodiscard]] inline bool giveToChildUser(const QString &path)
{
    if (!runningAsRoot())
        return true;
    return ::lchown(path.toLocal8Bit().constData(), UnprivilegedId, UnprivilegedId) == 0;
}

// Runs `job` as user 65534 in a child whose current folder is `dir` (it
// must be searchable by that user, e.g. mode 0755): what the job did.
inline ChildOutcome runUnprivileged(const QString &dir, const ChildJob &job,
                                    const std::vector<JobArgument> &arguments = {})
{
    return ChildProcess(job, dir, arguments, ChildUser::Player).finish();
}

// A text job run as user 65534 in `dir`, for rows that compare one line:
// the job's text, or "!" and what went wrong, which no expected text matches.
inline QString textFromUnprivileged(const QString &dir, const ChildJob &job,
                                    const std::vector<JobArgument> &arguments = {})
{
    const ChildOutcome outcome = runUnprivileged(dir, job, arguments);
    if (outcome.kind != ChildOutcome::Returned)
        return QLatin1Char('!') + describe(outcome);
    return QString::fromStdString(outcome.message);
}

// The same job run in this process, in `dir` for its length: the rows of
// the user the tests run as, beside those of user 65534.
inline ChildOutcome runHere(const QString &dir, const ChildJob &job, const std::vector<JobArgument> &arguments = {})
{
    const CurrentFolderScope inside(dir);
    if (!inside.entered())
        return {ChildOutcome::Broken, 0, 0, "cannot enter " + dir.toStdString()};
    QByteArrayList bytes;
    for (const JobArgument &argument : arguments)
        bytes << argument.bytes;
    return job.run(JobArguments(bytes));
}

// The job as user 65534 or as this user, as a row asks.
inline ChildOutcome runAs(bool unprivileged, const QString &dir, const ChildJob &job,
                          const std::vector<JobArgument> &arguments = {})
{
    return unprivileged ? runUnprivileged(dir, job, arguments) : runHere(dir, job, arguments);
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
