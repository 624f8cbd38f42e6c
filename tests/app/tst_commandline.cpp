// The command line: which folder becomes the game folder, and which starts
// are refused with which message. Each row runs in a child process that
// gives up root first, since root enters any folder, and starts in the
// fixture's folder, so that relative paths and the folder change stay there.

// lib
#include "commandline.h"
#include "files.h"
#include "unprivileged.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <memory>
#include <vector>

// POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using app::enterGameFolder;
using app::readCommandLine;
using app::StartRequest;

namespace {

// What a start with these arguments comes to, as one line. The folder
// entered is shown by its bytes, each one outside ASCII as %XX.
QString outcome(const QByteArrayList &arguments)
{
    const StartRequest request = readCommandLine(arguments);
    switch (request.action) {
    case StartRequest::Action::Start: {
        if (request.gameFolder.isEmpty())
            return QStringLiteral("start here");
        const QString refusal = enterGameFolder(request.gameFolder);
        if (!refusal.isEmpty())
            return QStringLiteral("refused: ") + refusal;
        char folder[4096];
        if (!::getcwd(folder, sizeof folder))
            return QStringLiteral("no current folder");
        return QStringLiteral("start in ") + QString::fromLatin1(QByteArray(folder).toPercentEncoding("/-_.~"));
    }
    case StartRequest::Action::PrintHelp: {
        const bool options = request.text().contains(QStringLiteral("-h, --help"))
            && request.text().contains(QStringLiteral("-v, --version"))
            && request.text().contains(QStringLiteral("ПАПКА | ФАЙЛ"));
        return QStringLiteral("help: ") + request.text().section(QLatin1Char('\n'), 0, 0)
            + (options ? QString() : QStringLiteral(" (options missing)"));
    }
    case StartRequest::Action::PrintVersion: return QStringLiteral("version: ") + request.text();
    case StartRequest::Action::Refuse: return QStringLiteral("refused: ") + request.text();
    }
    return {};
}

// A start with the arguments given, in the child's folder.
const testsupport::ChildJob Start("start", [](const testsupport::JobArguments &arguments) {
    QByteArrayList commandLine;
    for (qsizetype i = 0; i < arguments.size(); ++i)
        commandLine << arguments.bytes(i);
    return testsupport::JobAnswer(0, outcome(commandLine).toStdString());
});

bool makeFolder(const QString &path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A folder whose name is no UTF-8: k\xF6nung, "ö" in Latin-1.
const QByteArray Latin1Folder("k\xF6nung");

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

public:
    static void initMain() { testsupport::runChildJobIfAsked<QCoreApplication>(); }

private slots:
    void init();
    void cleanup();

    void start_data();
    void start();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root; // the fixture's folder, canonical
};

// game/            a game folder: a save file, the catalog, and files that
//                  are neither
// -game/           a folder whose name looks like an option
// k\xF6nung/       a game folder whose name is no UTF-8
// locked/          no access for the child: a save file inside it
// listless/        may be entered but not listed: a save file inside it
void TestCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    m_root = QDir(m_dir->path()).canonicalPath();
    QVERIFY(makeFolder(m_root, 0755));
    QVERIFY(makeFolder(m_root + QStringLiteral("/game"), 0755));
    QVERIFY(testsupport::writeFile(m_root + QStringLiteral("/game/konung3.sa0"), "save"));
    QVERIFY(testsupport::writeFile(m_root + QStringLiteral("/game/konung3.sav"), "save"));
    QVERIFY(testsupport::writeFile(m_root + QStringLiteral("/game/notes.txt"), "notes"));
    QVERIFY(testsupport::writeFile(m_root + QStringLiteral("/game/konung3.sa0.bak"), "save"));
    const QByteArray latin1 = QFile::encodeName(m_root) + '/' + Latin1Folder;
    QVERIFY(::mkdir(latin1.constData(), 0755) == 0);
    // Qt's file names are text: the system names this one.
    const int slot = ::open((latin1 + "/konung3.saa").constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(slot >= 0 && ::close(slot) == 0);
    QVERIFY(makeFolder(m_root + QStringLiteral("/-game"), 0755));
    QVERIFY(makeFolder(m_root + QStringLiteral("/locked"), 0755));
    QVERIFY(testsupport::writeFile(m_root + QStringLiteral("/locked/konung3.sa1"), "save"));
    QVERIFY(makeFolder(m_root + QStringLiteral("/locked"), 0));
    QVERIFY(makeFolder(m_root + QStringLiteral("/listless"), 0755));
    QVERIFY(testsupport::writeFile(m_root + QStringLiteral("/listless/konung3.sa2"), "save"));
    QVERIFY(makeFolder(m_root + QStringLiteral("/listless"), 0711));
}

void TestCommandLine::cleanup()
{
    QVERIFY(makeFolder(m_root + QStringLiteral("/locked"), 0755));
    // Qt cannot name these to remove them.
    const QByteArray latin1 = QFile::encodeName(m_root) + '/' + Latin1Folder;
    QVERIFY(::unlink((latin1 + "/konung3.saa").constData()) == 0 && ::rmdir(latin1.constData()) == 0);
    m_dir.reset();
}

void TestCommandLine::start_data()
{
    // In both columns @ stands for the fixture's folder, where each row starts.
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QString>("expected");

    const QString missing = QStringLiteral("refused: Не удаётся открыть папку игры «%1»: нет такого файла или папки");
    const QString denied = QStringLiteral("refused: Не удаётся открыть папку игры «%1»: нет доступа");

    QTest::newRow("no argument: the current folder") << QByteArrayList{} << QStringLiteral("start here");
    QTest::newRow("game folder") << QByteArrayList{QByteArray("@/game")} << QStringLiteral("start in @/game");
    QTest::newRow("relative game folder") << QByteArrayList{QByteArray("game")} << QStringLiteral("start in @/game");
    QTest::newRow("folder with a trailing slash")
        << QByteArrayList{QByteArray("@/game/")} << QStringLiteral("start in @/game");
    QTest::newRow("save file: its folder")
        << QByteArrayList{QByteArray("@/game/konung3.sa0")} << QStringLiteral("start in @/game");
    QTest::newRow("catalog by a relative path: its folder")
        << QByteArrayList{QByteArray("game/konung3.sav")} << QStringLiteral("start in @/game");
    QTest::newRow("folder named like an option, after --")
        << QByteArrayList{QByteArray("--"), QByteArray("-game")} << QStringLiteral("start in @/-game");
    QTest::newRow("file in a folder that can be entered but not listed")
        << QByteArrayList{QByteArray("@/listless/konung3.sa2")} << QStringLiteral("start in @/listless");
    QTest::newRow("folder whose name is no UTF-8")
        << QByteArrayList{"@/" + Latin1Folder} << QStringLiteral("start in @/k%F6nung");
    QTest::newRow("save file in a folder whose name is no UTF-8")
        << QByteArrayList{"@/" + Latin1Folder + "/konung3.saa"} << QStringLiteral("start in @/k%F6nung");

    QTest::newRow("missing folder") << QByteArrayList{QByteArray("@/missing")}
                                    << missing.arg(QStringLiteral("@/missing"));
    QTest::newRow("file in a missing folder")
        << QByteArrayList{QByteArray("@/missing/konung3.sa0")} << missing.arg(QStringLiteral("@/missing/konung3.sa0"));
    QTest::newRow("empty path") << QByteArrayList{QByteArray()} << missing.arg(QString());
    QTest::newRow("path through a file")
        << QByteArrayList{QByteArray("@/game/konung3.sa0/x")}
        << QStringLiteral("refused: Не удаётся открыть папку игры «@/game/konung3.sa0/x»: это не папка");
    QTest::newRow("folder without read access")
        << QByteArrayList{QByteArray("@/locked")} << denied.arg(QStringLiteral("@/locked"));
    QTest::newRow("file in a folder without read access")
        << QByteArrayList{QByteArray("@/locked/konung3.sa1")} << denied.arg(QStringLiteral("@/locked/konung3.sa1"));
    const QString neither
        = QStringLiteral("refused: Не удаётся открыть папку игры «%1»: это не папка, не файл сохранения "
                         "(konung3.sa0 … konung3.saa) и не каталог (konung3.sav)");
    QTest::newRow("a file that is neither a save file nor the catalog")
        << QByteArrayList{QByteArray("@/game/notes.txt")} << neither.arg(QStringLiteral("@/game/notes.txt"));
    QTest::newRow("a copy of a save file under another name") << QByteArrayList{QByteArray("@/game/konung3.sa0.bak")}
                                                              << neither.arg(QStringLiteral("@/game/konung3.sa0.bak"));
    QTest::newRow("a device") << QByteArrayList{QByteArray("/dev/null")} << neither.arg(QStringLiteral("/dev/null"));
    QTest::newRow("two paths") << QByteArrayList{QByteArray("@/game"), QByteArray("@/-game")}
                               << QStringLiteral("refused: Можно указать только одну папку игры, а указано путей: 2");
    QTest::newRow("unknown option") << QByteArrayList{QByteArray("--bogus"), QByteArray("@/game")}
                                    << QStringLiteral("refused: Unknown option 'bogus'.");

    const QString help = QStringLiteral("help: Использование: velmora [параметры] [ПАПКА | ФАЙЛ]");
    QTest::newRow("--help") << QByteArrayList{QByteArray("--help")} << help;
    QTest::newRow("-h") << QByteArrayList{QByteArray("-h")} << help;
    QTest::newRow("--help wins over a missing path")
        << QByteArrayList{QByteArray("--help"), QByteArray("@/missing")} << help;
    QTest::newRow("--version") << QByteArrayList{QByteArray("--version")} << QStringLiteral("version: Velmora 1.0\n");
    QTest::newRow("-v") << QByteArrayList{QByteArray("-v")} << QStringLiteral("version: Velmora 1.0\n");
}

void TestCommandLine::start()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, expected);

    std::vector<testsupport::JobArgument> commandLine{"velmora"};
    for (const QByteArray &argument : arguments)
        commandLine.emplace_back(QByteArray(argument).replace('@', QFile::encodeName(m_root)));
    const QString answer = testsupport::textFromUnprivileged(m_root, Start, commandLine);
    QCOMPARE(answer, expected.replace(QLatin1Char('@'), m_root));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
