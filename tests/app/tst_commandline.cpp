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

// POSIX
#include <sys/stat.h>

namespace {

// What a start with these arguments comes to, as one line.
QString outcome(const QStringList &arguments)
{
    const StartRequest request = ReadCommandLine(arguments);
    switch (request.action) {
    case StartRequest::Action::Start: {
        if (request.gameFolder.isEmpty())
            return QStringLiteral("start here");
        const QString refusal = EnterGameFolder(request.gameFolder);
        if (!refusal.isEmpty())
            return QStringLiteral("refused: ") + refusal;
        return QStringLiteral("start in ") + QDir::currentPath();
    }
    case StartRequest::Action::PrintHelp: {
        const bool options = request.text.contains(QStringLiteral("-h, --help"))
            && request.text.contains(QStringLiteral("-v, --version"))
            && request.text.contains(QStringLiteral("FOLDER | FILE"));
        return QStringLiteral("help: ") + request.text.section(QLatin1Char('\n'), 0, 0)
            + (options ? QString() : QStringLiteral(" (options missing)"));
    }
    case StartRequest::Action::PrintVersion: return QStringLiteral("version: ") + request.text;
    case StartRequest::Action::Refuse: return QStringLiteral("refused: ") + request.text;
    }
    return {};
}

bool makeFolder(const QString &path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void start_data();
    void start();

private:
    QTemporaryDir m_dir;
    QString m_root; // the fixture's folder, canonical
};

// game/            a game folder: a save file and the catalog
// -game/           a folder whose name looks like an option
// locked/          no access for the child: a save file inside it
// listless/        may be entered but not listed: a save file inside it
void TestCommandLine::initTestCase()
{
    QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString()));
    m_root = QDir(m_dir.path()).canonicalPath();
    QVERIFY(makeFolder(m_root, 0755));
    QVERIFY(makeFolder(m_root + QStringLiteral("/game"), 0755));
    QVERIFY(fixture::writeFile(m_root + QStringLiteral("/game/konung3.sa0"), "save"));
    QVERIFY(fixture::writeFile(m_root + QStringLiteral("/game/konung3.sav"), "save"));
    QVERIFY(makeFolder(m_root + QStringLiteral("/-game"), 0755));
    QVERIFY(makeFolder(m_root + QStringLiteral("/locked"), 0755));
    QVERIFY(fixture::writeFile(m_root + QStringLiteral("/locked/konung3.sa1"), "save"));
    QVERIFY(makeFolder(m_root + QStringLiteral("/locked"), 0));
    QVERIFY(makeFolder(m_root + QStringLiteral("/listless"), 0755));
    QVERIFY(fixture::writeFile(m_root + QStringLiteral("/listless/konung3.sa2"), "save"));
    QVERIFY(makeFolder(m_root + QStringLiteral("/listless"), 0711));
}

void TestCommandLine::cleanupTestCase()
{
    QVERIFY(makeFolder(m_root + QStringLiteral("/locked"), 0755));
}

void TestCommandLine::start_data()
{
    // In both columns @ stands for the fixture's folder, where each row starts.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    const QString missing = QStringLiteral("refused: Cannot open the game folder \"%1\": No such file or directory");
    const QString denied = QStringLiteral("refused: Cannot open the game folder \"%1\": Permission denied");

    QTest::newRow("no argument: the current folder") << QStringList{} << QStringLiteral("start here");
    QTest::newRow("game folder") << QStringList{QStringLiteral("@/game")} << QStringLiteral("start in @/game");
    QTest::newRow("relative game folder") << QStringList{QStringLiteral("game")} << QStringLiteral("start in @/game");
    QTest::newRow("folder with a trailing slash")
        << QStringList{QStringLiteral("@/game/")} << QStringLiteral("start in @/game");
    QTest::newRow("save file: its folder")
        << QStringList{QStringLiteral("@/game/konung3.sa0")} << QStringLiteral("start in @/game");
    QTest::newRow("catalog by a relative path: its folder")
        << QStringList{QStringLiteral("game/konung3.sav")} << QStringLiteral("start in @/game");
    QTest::newRow("folder named like an option, after --")
        << QStringList{QStringLiteral("--"), QStringLiteral("-game")} << QStringLiteral("start in @/-game");
    QTest::newRow("file in a folder that can be entered but not listed")
        << QStringList{QStringLiteral("@/listless/konung3.sa2")} << QStringLiteral("start in @/listless");

    QTest::newRow("missing folder") << QStringList{QStringLiteral("@/missing")}
                                    << missing.arg(QStringLiteral("@/missing"));
    QTest::newRow("file in a missing folder")
        << QStringList{QStringLiteral("@/missing/konung3.sa0")} << missing.arg(QStringLiteral("@/missing/konung3.sa0"));
    QTest::newRow("empty path") << QStringList{QString()} << missing.arg(QString());
    QTest::newRow("path through a file") << QStringList{QStringLiteral("@/game/konung3.sa0/x")}
                                         << QStringLiteral("refused: Cannot open the game folder "
                                                           "\"@/game/konung3.sa0/x\": Not a directory");
    QTest::newRow("folder without read access")
        << QStringList{QStringLiteral("@/locked")} << denied.arg(QStringLiteral("@/locked"));
    QTest::newRow("file in a folder without read access")
        << QStringList{QStringLiteral("@/locked/konung3.sa1")} << denied.arg(QStringLiteral("@/locked/konung3.sa1"));
    QTest::newRow("neither a folder nor a file")
        << QStringList{QStringLiteral("/dev/null")}
        << QStringLiteral("refused: Cannot open the game folder \"/dev/null\": it is neither a folder nor a file");
    QTest::newRow("two paths") << QStringList{QStringLiteral("@/game"), QStringLiteral("@/-game")}
                               << QStringLiteral("refused: One game folder at most, but 2 paths were given");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus"), QStringLiteral("@/game")}
                                    << QStringLiteral("refused: Unknown option 'bogus'.");

    const QString help = QStringLiteral("help: Usage: velmora [options] [FOLDER | FILE]");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << help;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << help;
    QTest::newRow("--help wins over a missing path")
        << QStringList{QStringLiteral("--help"), QStringLiteral("@/missing")} << help;
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << QStringLiteral("version: Velmora 1.0\n");
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << QStringLiteral("version: Velmora 1.0\n");
}

void TestCommandLine::start()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    QStringList commandLine{QStringLiteral("velmora")};
    for (const QString &argument : arguments)
        commandLine.append(QString(argument).replace(QLatin1Char('@'), m_root));
    const QString answer = testsupport::textFromUnprivileged(m_root, [&] { return outcome(commandLine); });
    QCOMPARE(answer, expected.replace(QLatin1Char('@'), m_root));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
