// A slot file, the catalog, the settings file or a copy to restore that is
// no regular file: a FIFO would block a reader for good, a device never
// ends, opening alone acts on some devices (a watchdog starts counting
// down, a tape rewinds), and a writer that renames over one would replace
// it. Each is refused at once with one error, in a child process that must
// finish within two seconds, without being opened, and afterwards the thing
// stands as it stood.

// lib
#include "childjob.h"
#include "currentfolder.h"
#include "files.h"
#include "inifile.h"
#include "ioerror.h"
#include "memberfile.h"
#include "restorecopy.h"
#include "savefixture.h"
#include "saveslots.h"

// Qt
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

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

enum class Kind { Fifo, LinkedFifo, DeviceLink, Folder, Socket, DanglingLink };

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

// Exit codes of the jobs.
constexpr int Refused = 0;
constexpr int Accepted = 1;
constexpr int OtherError = 97;

// The job's answer when `action` must raise the IoError of `code` and
// nothing else.
int refusedWith(int code, const std::function<void()> &action)
{
    try {
        action();
        return Accepted;
    } catch (const IoError &error) {
        return error.code() == code ? Refused : OtherError;
    }
}

// The actions on the file, each run in a child that a read blocked on a
// FIFO or a device without end would keep for good: the child ends itself
// after two seconds of its job.
const testsupport::ChildJob Action("action", [](const testsupport::JobArguments &arguments) {
    ::alarm(2);
    const std::string action = arguments.text(0);
    const int code = arguments.size() > 1 ? int(arguments.number(1)) : 0;
    if (action == "probe slot")
        return probeSlot(3).has_value() ? Accepted : Refused;
    if (action == "party size")
        return refusedWith(code, [] { (void)readPartySize("konung3.sa3"); });
    if (action == "member")
        return refusedWith(code, [] { (void)readMember("konung3.sa3", 0); });
    if (action == "catalog name")
        return refusedWith(code, [] { (void)readCatalogName(0); });
    if (action == "read settings")
        return settings::IniFile(arguments.path(2)).readInteger("param", "cb1", 55) == 55 ? Refused : Accepted;
    if (action == "write settings") {
        const settings::IniFile settings(arguments.path(2));
        try {
            settings.writeInteger("param", "cb1", 1);
            return Accepted;
        } catch (const settings::IniWriteError &error) {
            return QString::fromStdString(error.what()) == QStringLiteral("Unable to write to ") + settings.path()
                ? Refused
                : OtherError;
        }
    }
    if (action == "restore") {
        const BackupCopy copy{arguments.text(2), arguments.text(3), {}, false};
        return refusedWith(code, [&] { (void)restoreBackupCopy("konung3.sa3", copy, std::time(nullptr)); });
    }
    throw std::logic_error("no action " + action);
});

// The job's answer for `action` in the current folder, -1 when it hung.
int runWithinTwoSeconds(const std::vector<testsupport::JobArgument> &action)
{
    testsupport::ChildProcess child(Action, QDir::currentPath(), action);
    const testsupport::ChildOutcome outcome = child.finish();
    if (WIFSIGNALED(child.status()) && WTERMSIG(child.status()) == SIGALRM)
        return -1;
    if (outcome.kind != testsupport::ChildOutcome::Returned) {
        qWarning("%s", qPrintable(testsupport::describe(outcome)));
        return -2;
    }
    return outcome.value;
}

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

// A thing of one kind at a file's name in a test's own folder, with a
// watch on the opens of what the name leads to. A device only as a node
// of our own inside the folder, so that nothing can harm the machine's: the
// zero device, which a reader that does not stop at a bound never ends.
class SpecialFile
{
public:
    // `name` is relative to the test's folder, which becomes the current
    // one, as the game folder is in the program.
    SpecialFile(Kind kind, const QByteArray &name)
        : m_kind(kind)
        , m_path(m_folder + '/' + name)
    {
        m_made = m_dir.isValid() && make();
        m_before = standingAt(m_path);
        m_entries = entries();
    }

    // Whether the thing was made, watched and its folder entered; the
    // reason where not.
    [[nodiscard]] QString problem() const
    {
        if (!m_made)
            return QStringLiteral("cannot make it: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (m_watch && !m_watch->isWatching())
            return QStringLiteral("cannot watch it");
        return m_inside.entered() ? QString() : QStringLiteral("cannot enter its folder");
    }

    [[nodiscard]] const QByteArray &path() const { return m_path; }
    [[nodiscard]] QByteArray folder() const { return m_folder; }

    // Opens of what the name leads to since it was made.
    [[nodiscard]] int opens() { return m_watch ? m_watch->opens() : 0; }
    // What the folders hold now is what must stay.
    void takeStock() { m_entries = entries(); }
    [[nodiscard]] bool standsAsBefore() const { return standingAt(m_path) == m_before; }
    // Nothing made or removed beside it.
    [[nodiscard]] bool folderAsBefore() const { return entries() == m_entries; }

private:
    bool make()
    {
        const QByteArray inFolder = QFileInfo(QFile::decodeName(m_path)).absolutePath().toLocal8Bit();
        if (!QDir().mkpath(QString::fromLocal8Bit(inFolder)))
            return false;
        const QByteArray elsewhere = m_folder + "/elsewhere";
        switch (m_kind) {
        case Kind::Fifo: return ::mkfifo(m_path.constData(), 0666) == 0 && watch(m_path);
        case Kind::LinkedFifo:
            return ::mkfifo(elsewhere.constData(), 0666) == 0
                && ::symlink(elsewhere.constData(), m_path.constData()) == 0 && watch(elsewhere);
        case Kind::DeviceLink:
            return ::mknod(elsewhere.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0
                && ::symlink(elsewhere.constData(), m_path.constData()) == 0 && watch(elsewhere);
        case Kind::Folder: return ::mkdir(m_path.constData(), 0777) == 0 && watch(m_path);
        case Kind::Socket: {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            if (fd < 0 || m_path.size() >= qsizetype(sizeof address.sun_path))
                return false;
            std::memcpy(address.sun_path, m_path.constData(), static_cast<std::size_t>(m_path.size()));
            const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
            ::close(fd);
            return bound && watch(m_path);
        }
        case Kind::DanglingLink: return ::symlink((m_folder + "/nothing-here").constData(), m_path.constData()) == 0;
        }
        return false;
    }

    bool watch(const QByteArray &thing)
    {
        m_watch = std::make_unique<OpenWatch>(thing);
        return true;
    }

    // The entries of the test's folder and of the thing's, never listing
    // the thing itself: a folder's listing is an open.
    [[nodiscard]] QStringList entries() const
    {
        const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QStringList all = QDir(m_dir.path()).entryList(filter, QDir::Name);
        const QString folder = QFileInfo(QFile::decodeName(m_path)).absolutePath();
        if (folder != m_dir.path())
            all += QDir(folder).entryList(filter, QDir::Name);
        return all;
    }

    Kind m_kind;
    QTemporaryDir m_dir;
    QByteArray m_folder = QFile::encodeName(m_dir.path());
    QByteArray m_path;
    bool m_made = false;
    std::unique_ptr<OpenWatch> m_watch;
    Standing m_before;
    QStringList m_entries;
    testsupport::CurrentFolderScope m_inside{m_dir.path()};
};

// The rows of every situation: each kind and the one error a save-game
// file of that kind raises.
void addKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("expectedCode");
    QTest::newRow("FIFO") << Kind::Fifo << IoError::AccessDenied;
    QTest::newRow("link to a FIFO") << Kind::LinkedFifo << IoError::AccessDenied;
    // A device node of our own needs root to make.
    if (::geteuid() == 0)
        QTest::newRow("link to a character device") << Kind::DeviceLink << IoError::AccessDenied;
    QTest::newRow("folder") << Kind::Folder << IoError::AccessDenied;
    QTest::newRow("socket") << Kind::Socket << IoError::AccessDenied;
    QTest::newRow("dangling link") << Kind::DanglingLink << IoError::FileNotFound;
}

} // namespace

class TestSpecialFiles : public QObject
{
    Q_OBJECT

public:
    static void initMain() { testsupport::runChildJobIfAsked<QCoreApplication>(); }

private slots:
    void slotFileRefused_data() { addKinds(); }
    void slotFileRefused();
    void catalogRefused_data() { addKinds(); }
    void catalogRefused();
    void settingsFileRefused_data() { addKinds(); }
    void settingsFileRefused();
    void copyToRestoreRefused_data() { addKinds(); }
    void copyToRestoreRefused();

private:
    // The checks every situation ends with: never opened, left as it was.
    static void checkLeftAlone(SpecialFile &file);
};

void TestSpecialFiles::checkLeftAlone(SpecialFile &file)
{
    QCOMPARE(file.opens(), 0);
    QVERIFY2(file.standsAsBefore(), "it was replaced");
    QVERIFY2(file.folderAsBefore(), "files were made or removed beside it");
}

// Not offered, and refused by every action that opens it.
void TestSpecialFiles::slotFileRefused()
{
    QFETCH(Kind, kind);
    QFETCH(int, expectedCode);
    SpecialFile file(kind, "konung3.sa3");
    QVERIFY2(file.problem().isEmpty(), qPrintable(file.problem()));

    QCOMPARE(runWithinTwoSeconds({"probe slot"}), Refused);
    QCOMPARE(runWithinTwoSeconds({"party size", expectedCode}), Refused);
    QCOMPARE(runWithinTwoSeconds({"member", expectedCode}), Refused);
    checkLeftAlone(file);
}

void TestSpecialFiles::catalogRefused()
{
    QFETCH(Kind, kind);
    QFETCH(int, expectedCode);
    SpecialFile file(kind, "konung3.sav");
    QVERIFY2(file.problem().isEmpty(), qPrintable(file.problem()));

    QCOMPARE(runWithinTwoSeconds({"catalog name", expectedCode}), Refused);
    checkLeftAlone(file);
}

// Read as absent, and a write refused with the path in its message.
void TestSpecialFiles::settingsFileRefused()
{
    QFETCH(Kind, kind);
    SpecialFile file(kind, "kn3.ini");
    QVERIFY2(file.problem().isEmpty(), qPrintable(file.problem()));

    QCOMPARE(runWithinTwoSeconds({"read settings", 0, file.path()}), Refused);
    QCOMPARE(runWithinTwoSeconds({"write settings", 0, file.path()}), Refused);
    checkLeftAlone(file);
}

// A copy of our own is a regular file in our own folder of copies: what
// stands in its place is refused before it is opened, even a link to one.
void TestSpecialFiles::copyToRestoreRefused()
{
    QFETCH(Kind, kind);
    const QByteArray copyName = "konung3.sa3.2026-12-14_09-30-12";
    SpecialFile file(kind, "velmora-backup/" + copyName);
    QVERIFY2(file.problem().isEmpty(), qPrintable(file.problem()));
    const QByteArray slot = testsupport::saveBytes();
    QVERIFY(testsupport::writeFile(QStringLiteral("konung3.sa3"), slot));
    file.takeStock();

    QCOMPARE(runWithinTwoSeconds({"restore", IoError::AccessDenied, file.path(), copyName}), Refused);
    QVERIFY2(testsupport::readFile(QStringLiteral("konung3.sa3")) == slot, "the slot file changed");
    checkLeftAlone(file);
}

QTEST_GUILESS_MAIN(TestSpecialFiles)
#include "tst_specialfiles.moc"
