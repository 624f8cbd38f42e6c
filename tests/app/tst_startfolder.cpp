// The folder used last, as kn3.ini keeps it beside the editor's setting,
// and the order in which a start without a game folder finds one, up to
// where a dialog would be needed.

// lib
#include "files.h"
#include "gamefolder.h"
#include "startfolder.h"

// Qt
#include <QTest>

// Std
#include <cstdlib>

using app::chooseGameFolder;
using app::rememberedGameFolder;
using app::rememberGameFolder;
using testsupport::GameFolder;

namespace {

bool makeGame(const QString &folder)
{
    return QDir().mkpath(folder) && testsupport::writeFile(folder + QStringLiteral("/konung3.sa0"), "save");
}

// What kn3.ini names as the folder used last.
enum class Remembered { Nothing, GameFolder, FolderWithoutSaves };

// Where the made-up home holds a game.
enum class GameIn { Wine, Games };

} // namespace

Q_DECLARE_METATYPE(Remembered)
Q_DECLARE_METATYPE(GameIn)

class TestStartFolder : public QObject
{
    Q_OBJECT

private slots:
    void remembered_data();
    void remembered();
    void unusableRemembered_data();
    void unusableRemembered();
    void order_data();
    void order();
};

void TestStartFolder::remembered_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("stored"); // the value as the file holds it

    QTest::newRow("plain path") << QByteArray("/home/p/Games/k-1_2.3~") << QByteArray("/home/p/Games/k-1_2.3~");
    QTest::newRow("blanks, also at both ends") << QByteArray(" /a b\t") << QByteArray("%20/a%20b%09");
    QTest::newRow("line breaks") << QByteArray("/a\nb\r\n") << QByteArray("/a%0Ab%0D%0A");
    QTest::newRow("no UTF-8") << QByteArray("/spiele/k\xF6nung") << QByteArray("/spiele/k%F6nung");
    QTest::newRow("UTF-8") << QByteArray("/игры") << QByteArray("/%D0%B8%D0%B3%D1%80%D1%8B");
    QTest::newRow("the file's own marks") << QByteArray("/a;b#c=d[e]%f") << QByteArray("/a%3Bb%23c%3Dd%5Be%5D%25f");
}

void TestStartFolder::remembered()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, stored);

    GameFolder fixture;
    // The editor's setting stays as it is, line endings and all.
    const QByteArray setting("[param]\r\ncb1=1\r\n");
    QVERIFY(testsupport::writeFile(fixture.settingsPath(), setting));

    rememberGameFolder(folder.toStdString());
    QCOMPARE(testsupport::readFile(fixture.settingsPath()),
             setting + "[velmora]\r\nlast-game-folder=" + stored + "\r\n");
    QCOMPARE(rememberedGameFolder(), std::optional<std::string>(folder.toStdString()));

    rememberGameFolder("/next");
    QCOMPARE(testsupport::readFile(fixture.settingsPath()), setting + "[velmora]\r\nlast-game-folder=/next\r\n");
}

void TestStartFolder::unusableRemembered_data()
{
    QTest::addColumn<QByteArray>("settings");

    QTest::newRow("no file") << QByteArray();
    QTest::newRow("only the editor's setting") << QByteArray("[param]\ncb1=1\n");
    QTest::newRow("empty") << QByteArray("[velmora]\nlast-game-folder=\n");
    QTest::newRow("a bad escape") << QByteArray("[velmora]\nlast-game-folder=/a%G0\n");
    QTest::newRow("a cut escape") << QByteArray("[velmora]\nlast-game-folder=/a%4\n");
    QTest::newRow("an unescaped blank") << QByteArray("[velmora]\nlast-game-folder=/a b\n");
    // No path holds one: read as a C string, it would name the folder "/a".
    QTest::newRow("a NUL byte") << QByteArray("[velmora]\nlast-game-folder=/a%00b\n");
}

void TestStartFolder::unusableRemembered()
{
    QFETCH(QByteArray, settings);

    GameFolder fixture;
    if (!settings.isNull())
        QVERIFY(testsupport::writeFile(fixture.settingsPath(), settings));
    QCOMPARE(rememberedGameFolder(), std::nullopt);
}

void TestStartFolder::order_data()
{
    // What lies where, in a made-up home: a folder stored as the one used
    // last, a game in ~/.wine or in ~/Games. Only cases that need no dialog.
    QTest::addColumn<Remembered>("remembered");
    QTest::addColumn<GameIn>("game");
    QTest::addColumn<QString>("expected"); // "remembered": the folder used last

    QTest::newRow("the folder used last, although the search would find another")
        << Remembered::GameFolder << GameIn::Wine << QStringLiteral("remembered");
    QTest::newRow("the folder used last holds no saves any more: the one found")
        << Remembered::FolderWithoutSaves << GameIn::Games << QStringLiteral("~/Games/k");
    QTest::newRow("nothing remembered: the one found")
        << Remembered::Nothing << GameIn::Wine << QStringLiteral("~/.wine/drive_c/k");
}

void TestStartFolder::order()
{
    QFETCH(Remembered, remembered);
    QFETCH(GameIn, game);
    QFETCH(QString, expected);

    GameFolder fixture;
    QTemporaryDir home;
    QVERIFY2(home.isValid(), qPrintable(home.errorString()));
    fixture.environment.set("HOME", QFile::encodeName(home.path()));
    fixture.environment.unset("WINEPREFIX");
    QVERIFY(
        makeGame(home.filePath(game == GameIn::Wine ? QStringLiteral(".wine/drive_c/k") : QStringLiteral("Games/k"))));
    const QString last = fixture.settings.filePath(QStringLiteral("last"));
    switch (remembered) {
    case Remembered::Nothing: break;
    case Remembered::GameFolder: QVERIFY(makeGame(last)); break;
    case Remembered::FolderWithoutSaves: QVERIFY(QDir().mkpath(last)); break;
    }
    if (remembered != Remembered::Nothing)
        rememberGameFolder(QFile::encodeName(last).toStdString());

    const std::optional<std::string> chosen = chooseGameFolder();
    QVERIFY(chosen);
    QString shown = QFile::decodeName(QByteArray::fromStdString(*chosen));
    shown.replace(last, QStringLiteral("remembered")).replace(home.path(), QStringLiteral("~"));
    QCOMPARE(shown, expected);
}

QTEST_MAIN(TestStartFolder)
#include "tst_startfolder.moc"
