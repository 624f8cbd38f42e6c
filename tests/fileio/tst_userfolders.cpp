// The one rule for the user's home and XDG folders: $HOME, else the home
// the password database gives; an XDG variable where it is an absolute
// path, else its default below that home.

// lib
#include "environment.h"
#include "userfolders.h"

// Qt
#include <QTest>

// Std
#include <optional>
#include <string>

// POSIX
#include <pwd.h>
#include <unistd.h>

namespace {

// "~" at the start of a row's answer: the home of the password database.
QString expanded(const QString &expected)
{
    const passwd *user = ::getpwuid(::geteuid());
    const QString home = QFile::decodeName(user ? user->pw_dir : "");
    return expected.startsWith(QLatin1Char('~')) ? home + expected.mid(1) : expected;
}

// A row's value of a variable; Unset leaves it out of the environment.
const QByteArray Unset = QByteArrayLiteral("(unset)");

QByteArray variable(const QByteArray &value)
{
    return value == Unset ? QByteArray() : value;
}

} // namespace

class TestUserFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void folders_data();
    void folders();
};

void TestUserFolders::initTestCase()
{
    const passwd *user = ::getpwuid(::geteuid());
    QVERIFY2(user && user->pw_dir[0] == '/', "the user has no home in the password database");
}

void TestUserFolders::folders_data()
{
    QTest::addColumn<QByteArray>("home");   // $HOME
    QTest::addColumn<QByteArray>("config"); // $XDG_CONFIG_HOME
    QTest::addColumn<QByteArray>("state");  // $XDG_STATE_HOME
    QTest::addColumn<QString>("expectedHome");
    QTest::addColumn<QString>("expectedConfig");
    QTest::addColumn<QString>("expectedState");

    const QByteArray none = Unset;
    QTest::newRow("HOME alone") << QByteArray("/home/player") << none << none << QStringLiteral("/home/player")
                                << QStringLiteral("/home/player/.config")
                                << QStringLiteral("/home/player/.local/state");
    QTest::newRow("HOME and both XDG folders")
        << QByteArray("/home/player") << QByteArray("/srv/config") << QByteArray("/srv/state")
        << QStringLiteral("/home/player") << QStringLiteral("/srv/config") << QStringLiteral("/srv/state");
    QTest::newRow("trailing slashes dropped")
        << QByteArray("/home/player/") << QByteArray("/srv/config/") << none << QStringLiteral("/home/player")
        << QStringLiteral("/srv/config") << QStringLiteral("/home/player/.local/state");
    QTest::newRow("relative XDG folders are ignored")
        << QByteArray("/home/player") << QByteArray("config") << QByteArray("state") << QStringLiteral("/home/player")
        << QStringLiteral("/home/player/.config") << QStringLiteral("/home/player/.local/state");
    QTest::newRow("home is the root folder") << QByteArray("/") << none << none << QStringLiteral("/")
                                             << QStringLiteral("/.config") << QStringLiteral("/.local/state");
    QTest::newRow("HOME unset: the password database")
        << none << none << none << QStringLiteral("~") << QStringLiteral("~/.config")
        << QStringLiteral("~/.local/state");
    QTest::newRow("HOME empty: the password database")
        << QByteArray("") << none << none << QStringLiteral("~") << QStringLiteral("~/.config")
        << QStringLiteral("~/.local/state");
    QTest::newRow("relative HOME: the password database")
        << QByteArray("player") << none << QByteArray("/srv/state") << QStringLiteral("~")
        << QStringLiteral("~/.config") << QStringLiteral("/srv/state");
}

void TestUserFolders::folders()
{
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, state);
    QFETCH(QString, expectedHome);
    QFETCH(QString, expectedConfig);
    QFETCH(QString, expectedState);

    testsupport::EnvironmentScope environment;
    environment.set("HOME", variable(home));
    environment.set("XDG_CONFIG_HOME", variable(config));
    environment.set("XDG_STATE_HOME", variable(state));
    QCOMPARE(QString::fromStdString(fileio::homeFolder()), expanded(expectedHome));
    QCOMPARE(QString::fromStdString(fileio::configHome()), expanded(expectedConfig));
    QCOMPARE(QString::fromStdString(fileio::stateHome()), expanded(expectedState));
}

QTEST_GUILESS_MAIN(TestUserFolders)
#include "tst_userfolders.moc"
