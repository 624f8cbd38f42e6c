// lib
#include "environment.h"
#include "paths.h"
#include "unprivileged.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <memory>

// POSIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Where the settings go for a copy in the folder given, installed in the
// second one.
const testsupport::ChildJob BesideExecutable("beside executable", [](const testsupport::JobArguments &arguments) {
    return testsupport::JobAnswer(
        0, settings::settingsBesideExecutable(arguments.path(0), arguments.path(1)) ? "beside" : "elsewhere");
});

// The settings file of a copy in the folder given second, with HOME and
// XDG_CONFIG_HOME in the row's folder given first where asked (else
// unset); and the user's home in the password database, one a line.
const testsupport::ChildJob SettingsFile("settings file", [](const testsupport::JobArguments &arguments) {
    const QString row = arguments.path(0);
    testsupport::EnvironmentScope environment;
    environment.set("HOME", arguments.number(2) ? QFile::encodeName(row + QStringLiteral("/home")) : QByteArray());
    environment.set("XDG_CONFIG_HOME",
                    arguments.number(3) ? QFile::encodeName(row + QStringLiteral("/config")) : QByteArray());
    settings::setExecutableFolderForTesting(arguments.path(1));
    const passwd *user = ::getpwuid(::geteuid());
    const QString answer
        = settings::settingsFilePath() + QLatin1Char('\n') + QFile::decodeName(user ? user->pw_dir : "");
    return testsupport::JobAnswer(0, answer.toStdString());
});

} // namespace

class TestPaths : public QObject
{
    Q_OBJECT

public:
    // What executableFolder() said before the application object existed,
    // when only the kernel can tell.
    explicit TestPaths(QString beforeApplication)
        : m_beforeApplication(std::move(beforeApplication))
    {
    }

private slots:
    void init();

    void isTheFolderOfTheRunningProgram_data();
    void isTheFolderOfTheRunningProgram();
    void testingOverrideAndRestore();

    void settingsFilePathFor_data();
    void settingsFilePathFor();
    void settingsBesideExecutable_data();
    void settingsBesideExecutable();
    void settingsFileOfTheRunningCopy_data();
    void settingsFileOfTheRunningCopy();

private:
    QString m_beforeApplication;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPaths::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    // The unprivileged child must reach the folders made inside.
    QVERIFY2(setMode(m_dir->path(), 0755), "cannot open the test folder");
}

void TestPaths::isTheFolderOfTheRunningProgram_data()
{
    QTest::addColumn<QString>("dir");
    QTest::newRow("before the application object") << m_beforeApplication;
    QTest::newRow("with the application object") << settings::executableFolder();
}

void TestPaths::isTheFolderOfTheRunningProgram()
{
    QFETCH(QString, dir);
    // The build puts this test beside its CMakeLists; compare canonical paths
    // since either side may run through a symbolic link.
    const QString expected = QFileInfo(QStringLiteral(VELMORA_TEST_BINARY_DIR)).canonicalFilePath();
    QVERIFY2(!expected.isEmpty(), VELMORA_TEST_BINARY_DIR);
    QCOMPARE(QFileInfo(dir).canonicalFilePath(), expected);
    QVERIFY2(!dir.endsWith(QLatin1Char('/')), qPrintable(dir));
}

void TestPaths::testingOverrideAndRestore()
{
    const QString real = settings::executableFolder();
    settings::setExecutableFolderForTesting(QStringLiteral("/nonexistent/velmora"));
    QCOMPARE(settings::executableFolder(), QStringLiteral("/nonexistent/velmora"));
    settings::setExecutableFolderForTesting(QString());
    QCOMPARE(settings::executableFolder(), real);
}

void TestPaths::settingsFilePathFor_data()
{
    QTest::addColumn<bool>("besideExecutable");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("expected");

    QTest::newRow("beside the executable, whatever the configuration folder")
        << true << QStringLiteral("/home/player/.config") << QStringLiteral("/games/velmora/kn3.ini");
    QTest::newRow("in the configuration folder")
        << false << QStringLiteral("/home/player/.cfg") << QStringLiteral("/home/player/.cfg/velmora/kn3.ini");
    QTest::newRow("the configuration folder is the root folder")
        << false << QStringLiteral("/") << QStringLiteral("/velmora/kn3.ini");
    QTest::newRow("no configuration folder") << false << QString() << QString();
}

void TestPaths::settingsFilePathFor()
{
    QFETCH(bool, besideExecutable);
    QFETCH(QString, configHome);
    QFETCH(QString, expected);
    QCOMPARE(settings::settingsFilePathFor(QStringLiteral("/games/velmora"), besideExecutable, configHome), expected);
}

void TestPaths::settingsBesideExecutable_data()
{
    QTest::addColumn<int>("mode"); // of the executable's folder; 0: it does not exist
    QTest::addColumn<bool>("isInstallFolder");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("expected");

    QTest::newRow("writable folder") << 0777 << false << false << true;
    QTest::newRow("writable folder through a symbolic link") << 0777 << false << true << true;
    QTest::newRow("read-only folder") << 0555 << false << false << false;
    QTest::newRow("writable but not searchable folder") << 0666 << false << false << false;
    QTest::newRow("missing folder") << 0 << false << false << false;
    QTest::newRow("the install folder, although writable") << 0777 << true << false << false;
    QTest::newRow("the install folder through a symbolic link") << 0777 << true << true << false;
}

void TestPaths::settingsBesideExecutable()
{
    QFETCH(int, mode);
    QFETCH(bool, isInstallFolder);
    QFETCH(bool, throughLink);
    QFETCH(bool, expected);

    const QString row = m_dir->path();
    const QString folder = row + QStringLiteral("/bin");
    if (mode != 0)
        QVERIFY(QDir().mkdir(folder) && setMode(folder, static_cast<mode_t>(mode)));
    QString executableFolder = folder;
    if (throughLink) {
        executableFolder = row + QStringLiteral("/link");
        QVERIFY(QFile::link(folder, executableFolder));
    }
    const QString installFolder = isInstallFolder ? folder : QStringLiteral("/usr/bin");

    const QString answer
        = testsupport::textFromUnprivileged(QStringLiteral("/"), BesideExecutable, {executableFolder, installFolder});
    if (mode != 0)
        QVERIFY(setMode(folder, 0755));
    QCOMPARE(answer, expected ? QStringLiteral("beside") : QStringLiteral("elsewhere"));
}

// The whole rule as the editor uses it, on the folder of a copy.
void TestPaths::settingsFileOfTheRunningCopy_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("xdgSet");
    QTest::addColumn<bool>("homeSet");
    // Relative to the row's folder; "~" is the home the password database
    // gives the user, where copies of slot files go without $HOME as well.
    QTest::addColumn<QString>("expected");

    QTest::newRow("copy in a writable folder") << 0777 << true << true << QStringLiteral("bin/kn3.ini");
    QTest::newRow("copy in a read-only folder, XDG_CONFIG_HOME set")
        << 0555 << true << true << QStringLiteral("config/velmora/kn3.ini");
    QTest::newRow("copy in a read-only folder, XDG_CONFIG_HOME unset")
        << 0555 << false << true << QStringLiteral("home/.config/velmora/kn3.ini");
    QTest::newRow("copy in a read-only folder, HOME and XDG_CONFIG_HOME unset")
        << 0555 << false << false << QStringLiteral("~/.config/velmora/kn3.ini");
}

void TestPaths::settingsFileOfTheRunningCopy()
{
    QFETCH(int, mode);
    QFETCH(bool, xdgSet);
    QFETCH(bool, homeSet);
    QFETCH(QString, expected);

    const QString row = m_dir->path();
    const QString folder = row + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(folder) && setMode(folder, static_cast<mode_t>(mode)));

    // The answer and the user's home in the password database, one a line.
    const QStringList answer
        = testsupport::textFromUnprivileged(QStringLiteral("/"), SettingsFile, {row, folder, homeSet, xdgSet})
              .split(QLatin1Char('\n'));
    QVERIFY(setMode(folder, 0755));
    QCOMPARE(answer.size(), 2);
    QVERIFY2(answer[1].startsWith(QLatin1Char('/')), "the user has no home in the password database");
    if (expected.startsWith(QLatin1Char('~')))
        QCOMPARE(answer[0], answer[1] + expected.mid(1));
    else
        QCOMPARE(answer[0], row + QLatin1Char('/') + expected);
}

int main(int argc, char *argv[])
{
    testsupport::runChildJobIfAsked<QCoreApplication>();
    const QString beforeApplication = settings::executableFolder();
    QCoreApplication app(argc, argv);
    TestPaths test(beforeApplication);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_paths.moc"
