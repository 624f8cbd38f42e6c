// A slot file, the catalog or the settings file that is no regular file: a
// FIFO would block a reader for good, a device never ends and would be
// replaced by a writer that renames over it. Each is answered at once, in
// a forked child that must finish within two seconds, and afterwards the
// thing stands as it stood.

// lib
#include "currentfolder.h"
#include "inifile.h"
#include "ioerror.h"
#include "memberfile.h"
#include "saveslots.h"

// Qt
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

// POSIX
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using fileio::IoError;
using namespace savegame;

namespace {

enum class Kind { Fifo, DeviceLink, Folder, Socket, DanglingLink };
enum class Role { Slot, Catalog, Settings };
// What stands at a file's name for a watch on its opens.
enum class Watched { Fifo, LinkedFifo, LinkedDevice };

// The kind and identity of what stands at a path, without following a link.
struct Standing
{
    mode_t type = 0;
    dev_t rdev = 0;
    QByteArray linkTarget;
    bool operator==(const Standing &) const = default;
};

Standing standingAt(const QByteArray &path)
{
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        return {};
    Standing standing{info.st_mode & S_IFMT, info.st_rdev, {}};
    if (S_ISLNK(info.st_mode)) {
        char target[4096] = {};
        const ssize_t size = ::readlink(path.constData(), target, sizeof target);
        standing.linkTarget = QByteArray(target, size > 0 ? size : 0);
    }
    return standing;
}

// Makes a thing of that kind at `path`; a device only as a node of our own
// inside the test's folder, so that nothing can harm the machine's. It is
// the zero device: a reader that does not stop at a bound never ends.
bool make(Kind kind, const QByteArray &path, const QByteArray &folder)
{
    switch (kind) {
    case Kind::Fifo: return ::mkfifo(path.constData(), 0666) == 0;
    case Kind::DeviceLink: {
        const QByteArray node = folder + "/zero-device";
        return ::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0
            && ::symlink(node.constData(), path.constData()) == 0;
    }
    case Kind::Folder: return ::mkdir(path.constData(), 0777) == 0;
    case Kind::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (fd < 0 || path.size() >= qsizetype(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    case Kind::DanglingLink: return ::symlink((folder + "/nothing-here").constData(), path.constData()) == 0;
    }
    return false;
}

// A test's own folder and the path the role's file has in it.
struct RoleFile
{
    explicit RoleFile(Role role)
        : path(folder + '/'
               + (role == Role::Slot          ? "konung3.sa3"
                      : role == Role::Catalog ? "konung3.sav"
                                              : "kn3.ini"))
    {
    }
    QTemporaryDir dir;
    QByteArray folder = QFile::encodeName(dir.path());
    QByteArray path;
};

// Runs `job` in a forked child, which answers with its exit code; a child
// that is still busy after two seconds is killed and counts as hung (-1).
int runWithinTwoSeconds(const std::function<int()> &job)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 99;
        try {
            code = job();
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// Exit codes of the jobs.
constexpr int Refused = 0;
constexpr int Accepted = 1;

// Counts the opens of one file from its creation on, whoever opens it:
// the kernel reports each one, also of a FIFO or a device.
class OpenWatch
{
public:
    explicit OpenWatch(const QByteArray &path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, path.constData(), IN_OPEN | IN_DONT_FOLLOW) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    [[nodiscard]] bool isWatching() const { return m_fd >= 0; }

    // The opens reported since the last call.
    int opens()
    {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char *at = buffer; at < buffer + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                count += (event->mask & IN_OPEN) != 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    int m_fd;
};

} // namespace

class TestSpecialFiles : public QObject
{
    Q_OBJECT

private slots:
    void refusedAtOnceAndLeftAlone_data();
    void refusedAtOnceAndLeftAlone();
    void neverOpened_data();
    void neverOpened();
};

void TestSpecialFiles::refusedAtOnceAndLeftAlone_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Role>("role");
    QTest::addColumn<int>("expectedCode"); // the IoError a slot or the catalog raises

    const struct
    {
        const char *name;
        Kind kind;
        int code;
    } kinds[] = {
        {"FIFO", Kind::Fifo, IoError::AccessDenied},
        {"link to a character device", Kind::DeviceLink, IoError::AccessDenied},
        {"folder", Kind::Folder, IoError::AccessDenied},
        {"socket", Kind::Socket, IoError::AccessDenied},
        {"dangling link", Kind::DanglingLink, IoError::FileNotFound},
    };
    for (const auto &kind : kinds) {
        QTest::addRow("%s as a slot file", kind.name) << kind.kind << Role::Slot << kind.code;
        QTest::addRow("%s as the catalog", kind.name) << kind.kind << Role::Catalog << kind.code;
        QTest::addRow("%s as kn3.ini", kind.name) << kind.kind << Role::Settings << kind.code;
    }
}

void TestSpecialFiles::refusedAtOnceAndLeftAlone()
{
    QFETCH(Kind, kind);
    QFETCH(Role, role);
    QFETCH(int, expectedCode);

    if (kind == Kind::DeviceLink && ::geteuid() != 0)
        QSKIP("making a device node of our own needs root");
    const RoleFile file(role);
    QVERIFY(file.dir.isValid());
    const QByteArray &folder = file.folder;
    const QByteArray &path = file.path;
    QVERIFY2(make(kind, path, folder), std::strerror(errno));
    const Standing before = standingAt(path);
    const testsupport::CurrentFolderScope inside(file.dir.path());
    QVERIFY(inside.entered());

    int answer = -3;
    switch (role) {
    case Role::Slot:
        // Not offered, and refused by every action that opens it.
        answer = runWithinTwoSeconds([] {
            if (ProbeSlot(3))
                return Accepted;
            try {
                (void)readMember("konung3.sa3", 0);
                return Accepted;
            } catch (const IoError &error) {
                return error.code() == IoError::AccessDenied || error.code() == IoError::FileNotFound ? Refused : 97;
            }
        });
        QCOMPARE(answer, Refused);
        QCOMPARE(runWithinTwoSeconds([&] {
                     try {
                         (void)readPartySize("konung3.sa3");
                         return Accepted;
                     } catch (const IoError &error) {
                         return error.code() == expectedCode ? Refused : 97;
                     }
                 }),
                 Refused);
        break;
    case Role::Catalog:
        answer = runWithinTwoSeconds([&] {
            try {
                (void)ReadCatalogName(0);
                return Accepted;
            } catch (const IoError &error) {
                return error.code() == expectedCode ? Refused : 97;
            }
        });
        QCOMPARE(answer, Refused);
        break;
    case Role::Settings: {
        const platform::IniFile settings(QString::fromLocal8Bit(path));
        // Read as absent: the default.
        QCOMPARE(runWithinTwoSeconds([&] { return settings.readInteger("param", "cb1", 55) == 55 ? Refused : 97; }),
                 Refused);
        // Writing is refused with the path in the message.
        answer = runWithinTwoSeconds([&] {
            try {
                settings.writeInteger("param", "cb1", 1);
                return Accepted;
            } catch (const platform::IniWriteError &error) {
                return QString::fromStdString(error.what()) == QStringLiteral("Unable to write to ") + settings.path()
                    ? Refused
                    : 97;
            }
        });
        QCOMPARE(answer, Refused);
        break;
    }
    }
    QVERIFY2(standingAt(path) == before, "the file was replaced");
    if (kind == Kind::DeviceLink) {
        const Standing node = standingAt(folder + "/zero-device");
        QCOMPARE(node.type, mode_t(S_IFCHR));
    }
    QCOMPARE(
        QDir(file.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
        kind == Kind::DeviceLink ? 2 : 1);
}

void TestSpecialFiles::neverOpened_data()
{
    QTest::addColumn<Watched>("watched");
    QTest::addColumn<Role>("role");

    QList<QPair<const char *, Watched>> kinds{{"FIFO", Watched::Fifo}, {"link to a FIFO", Watched::LinkedFifo}};
    // A device node of our own needs root to make.
    if (::geteuid() == 0)
        kinds.append({"link to a character device", Watched::LinkedDevice});
    for (const auto &[name, watched] : kinds) {
        QTest::addRow("%s as a slot file", name) << watched << Role::Slot;
        QTest::addRow("%s as the catalog", name) << watched << Role::Catalog;
        QTest::addRow("%s as kn3.ini", name) << watched << Role::Settings;
    }
}

// Opening alone acts on some devices (a watchdog starts counting down, a
// tape rewinds): what is no regular file is refused before any open.
void TestSpecialFiles::neverOpened()
{
    QFETCH(Watched, watched);
    QFETCH(Role, role);

    const RoleFile file(role);
    QVERIFY(file.dir.isValid());
    // What the name leads to, which the watch is on.
    const QByteArray thing = watched == Watched::Fifo ? file.path
        : watched == Watched::LinkedFifo              ? file.folder + "/elsewhere"
                                                      : file.folder + "/zero-device";
    if (watched == Watched::LinkedDevice)
        QVERIFY2(make(Kind::DeviceLink, file.path, file.folder), std::strerror(errno));
    else
        QVERIFY2(make(Kind::Fifo, thing, file.folder), std::strerror(errno));
    if (watched == Watched::LinkedFifo)
        QVERIFY2(::symlink(thing.constData(), file.path.constData()) == 0, std::strerror(errno));
    OpenWatch watch(thing);
    QVERIFY2(watch.isWatching(), std::strerror(errno));
    const testsupport::CurrentFolderScope inside(file.dir.path());
    QVERIFY(inside.entered());

    const auto refused = [](const std::function<void()> &action) {
        try {
            action();
            return Accepted;
        } catch (const IoError &error) {
            return error.code() == IoError::AccessDenied ? Refused : 97;
        } catch (const platform::IniWriteError &) {
            return Refused;
        }
    };
    const platform::IniFile settings(QString::fromLocal8Bit(file.path));
    const int answer = runWithinTwoSeconds([&] {
        switch (role) {
        case Role::Slot:
            if (ProbeSlot(3))
                return Accepted;
            return std::max(refused([] { (void)readPartySize("konung3.sa3"); }),
                            refused([] { (void)readMember("konung3.sa3", 0); }));
        case Role::Catalog: return refused([] { (void)ReadCatalogName(0); });
        case Role::Settings:
            if (settings.readInteger("param", "cb1", 55) != 55)
                return Accepted;
            return refused([&] { settings.writeInteger("param", "cb1", 1); });
        }
        return 96;
    });
    QCOMPARE(answer, Refused);
    QCOMPARE(watch.opens(), 0);
}

QTEST_GUILESS_MAIN(TestSpecialFiles)
#include "tst_specialfiles.moc"
