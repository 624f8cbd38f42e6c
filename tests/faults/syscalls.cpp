#include "syscalls.h"

// Std
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>

// POSIX
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace syscalls {

namespace {

bool armed = false;
Plan plan;
int counted = 0;
bool hit = false;
std::vector<std::string> names;

enum class Strike { None, Fail, Shorten };

Strike strike(const char *name)
{
    if (!armed)
        return Strike::None;
    // Recording must not call back into the intercepted functions.
    armed = false;
    names.emplace_back(name);
    armed = true;
    if (plan.only && std::strcmp(plan.only, name) != 0)
        return Strike::None;
    if (++counted < plan.at && plan.shortenEarlier)
        return Strike::Shorten;
    if (counted != plan.at && plan.at != -1)
        return Strike::None;
    hit = true;
    if (plan.kill)
        ::raise(SIGKILL);
    if (plan.action) {
        armed = false;
        plan.action();
        armed = true;
    }
    if (plan.shorten)
        return Strike::Shorten;
    if (plan.err == 0)
        return Strike::None;
    errno = plan.err;
    return Strike::Fail;
}

template <class Function> Function real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

void arm(const Plan &newPlan)
{
    names.clear();
    names.reserve(1024);
    plan = newPlan;
    counted = 0;
    hit = false;
    armed = true;
}

void disarm()
{
    armed = false;
}

const std::vector<std::string> &recorded()
{
    return names;
}

bool struck()
{
    return hit;
}

} // namespace syscalls

using syscalls::Strike;

// Each stands in front of the C library's function of that name: the
// program's calls bind to the executable's own definition first.
#define FORWARD(result, name, failed, params, args)                                                                    \
    extern "C" result name params                                                                                      \
    {                                                                                                                  \
        if (syscalls::strike(#name) == Strike::Fail)                                                                   \
            return failed;                                                                                             \
        static const auto next = syscalls::real<result(*) params>(#name);                                              \
        return next args;                                                                                              \
    }

FORWARD(int, fstat, -1, (int fd, struct stat *info), (fd, info))
FORWARD(int, stat, -1, (const char *path, struct stat *info), (path, info))
FORWARD(int, fstatat, -1, (int dir, const char *path, struct stat *info, int flags), (dir, path, info, flags))
FORWARD(int, fdatasync, -1, (int fd), (fd))
FORWARD(int, fsync, -1, (int fd), (fd))
FORWARD(int, mkdirat, -1, (int dir, const char *path, mode_t mode), (dir, path, mode))
FORWARD(int, renameat, -1, (int fromDir, const char *from, int toDir, const char *to), (fromDir, from, toDir, to))
FORWARD(int, renameat2, -1, (int fromDir, const char *from, int toDir, const char *to, unsigned flags),
        (fromDir, from, toDir, to, flags))
FORWARD(int, linkat, -1, (int fromDir, const char *from, int toDir, const char *to, int flags),
        (fromDir, from, toDir, to, flags))
FORWARD(int, unlinkat, -1, (int dir, const char *path, int flags), (dir, path, flags))
FORWARD(int, ftruncate, -1, (int fd, off_t length), (fd, length))
FORWARD(DIR *, fdopendir, nullptr, (int fd), (fd))

// Linux releases the descriptor also when close reports an error.
extern "C" int close(int fd)
{
    const Strike s = syscalls::strike("close");
    static const auto next = syscalls::real<int (*)(int)>("close");
    const int closed = next(fd);
    if (s != Strike::Fail)
        return closed;
    errno = EIO;
    return -1;
}

// Reads and writes can also be cut short.
extern "C" ssize_t pread(int fd, void *into, size_t size, off_t offset)
{
    const Strike s = syscalls::strike("pread");
    if (s == Strike::Fail)
        return -1;
    static const auto next = syscalls::real<ssize_t (*)(int, void *, size_t, off_t)>("pread");
    return next(fd, into, s == Strike::Shorten && size > 1 ? 1 : size, offset);
}

extern "C" ssize_t pwrite(int fd, const void *from, size_t size, off_t offset)
{
    const Strike s = syscalls::strike("pwrite");
    if (s == Strike::Fail)
        return -1;
    static const auto next = syscalls::real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    return next(fd, from, s == Strike::Shorten && size > 1 ? 1 : size, offset);
}

// The variadic ones take their mode or argument along.
extern "C" int openat(int dir, const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if (syscalls::strike("openat") == Strike::Fail)
        return -1;
    static const auto next = syscalls::real<int (*)(int, const char *, int, ...)>("openat");
    return next(dir, path, flags, mode);
}
