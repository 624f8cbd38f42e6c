// The search for the game folder in a made-up home: which folders of the
// usual places are found and which are not, the time of the newest save,
// the limits, and what makes a folder a game folder.

// lib
#include "gamefolders.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <algorithm>

// POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gamefolders = app::gamefolders;

namespace {

// Makes every file of the layout below `root`: "a/b/f" a regular file and
// its folders, "a/l -> t" a symbolic link to t, "a/p|" a FIFO, "a/d/" a
// folder.
bool make(const QString &root, const QStringList &layout)
{
    // Entries are made in the order given. A link may be listed before the thing it points to,
    // since symlink() does not check its target, but an entry whose path runs through a link has
    // to come after that link.
    for (const QString &entry : layout) {
        QString path = root + QLatin1Char('/') + entry;
        QString target;
        // With a root of /tmp/t, "wine -> @/home/Games/konung" becomes the path /tmp/t/wine and
        // the target /tmp/t/home/Games/konung; 4 is the length of " -> ".
        if (const qsizetype arrow = path.indexOf(QStringLiteral(" -> ")); arrow >= 0) {
            target = path.mid(arrow + 4).replace(QLatin1Char('@'), root);
            path.truncate(arrow);
        }
        // The suffixes are read only after the target has been cut off, so that "dosdevices/z: ->
        // /" counts as a link and not, for the slash that ends its target, as a folder.
        const bool folder = path.endsWith(QLatin1Char('/'));
        const bool fifo = path.endsWith(QLatin1Char('|'));
        if (fifo)
            path.chop(1);
        // A folder entry is made whole, the others only get their parent here. mkpath() also
        // succeeds for a path that exists, so entries may share folders.
        if (!QDir().mkpath(folder ? path : QFileInfo(path).path()))
            return false;
        const QByteArray name = QFile::encodeName(path);
        if (folder)
            continue;
        if (!target.isEmpty()) {
            if (::symlink(QFile::encodeName(target).constData(), name.constData()) != 0)
                return false;
        } else if (fifo) {
            if (::mkfifo(name.constData(), 0644) != 0)
                return false;
        } else {
            // Each regular file gets the same four bytes, which are no valid save: what the rows
            // expect rests on names, kinds and places, not on contents.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write("save") != 4)
                return false;
        }
    }
    return true;
}

// The folders found, relative to the home, in the order found.
QStringList found(const QString &home, const gamefolders::SearchResult &result)
{
    // The order of the result is kept and not sorted, because the rows also fix the order in which
    // folders are reported.
    QStringList paths;
    // The paths are raw file name bytes and go back through decodeName(), the reverse of the
    // encodeName() used to pass them in. A path outside the home holds no home text to replace and
    // stays absolute.
    for (const gamefolders::Found &folder : result.folders)
        paths.append(QFile::decodeName(QByteArray::fromStdString(folder.path)).replace(home, QStringLiteral("~")));
    return paths;
}

// Times are set on the entry itself, not on what a link points to.
bool setModified(const QString &path, std::time_t seconds)
{
    // utimensat() takes the access time first and the modification time second; both get the same
    // whole second.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

// Each test builds its own temporary tree and passes its paths in as arguments, so the tests share
// no state and never look into the real home of whoever runs them. Qt Test runs a function ending
// in _data first and then the test of the same name once for each row.
class TestGameFolders : public QObject
{
    Q_OBJECT

private slots:
    void usualPlaces_data();
    void usualPlaces();
    void newestSave();
    void limits_data();
    void limits();
    void holdsGameFiles_data();
    void holdsGameFiles();
};

void TestGameFolders::usualPlaces_data()
{
    // Paths below the made-up home; "wine/" is a prefix beside it, named
    // by WINEPREFIX. @ stands for the folder that holds both.
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QStringList>("expected");

    // Nothing found is still a finished search: the test also demands `complete` for this row,
    // which sets it apart from one stopped by a limit.
    QTest::newRow("nothing anywhere") << QStringList{QStringLiteral("home/Documents/notes.txt")} << QStringList{};
    QTest::newRow("the default Wine prefix")
        << QStringList{QStringLiteral("home/.wine/drive_c/Games/Konung/konung3.sa0")}
        << QStringList{QStringLiteral("~/.wine/drive_c/Games/Konung")};
    QTest::newRow("the prefix named by WINEPREFIX")
        << QStringList{QStringLiteral("wine/drive_c/Program Files (x86)/Pub/Konung/konung3.sav")}
        << QStringList{QStringLiteral("@/wine/drive_c/Program Files (x86)/Pub/Konung")};
    // The game folder lies four levels below drive_c here (Program Files (x86), Pub, Konung,
    // v1.1), one fewer than the row "at the bound" allows below ~/.wine/drive_c.
    QTest::newRow("a Proton prefix of Steam")
        << QStringList{QStringLiteral("home/.local/share/Steam/steamapps/compatdata/2410/pfx/drive_c/"
                                      "Program Files (x86)/Pub/Konung/v1.1/konung3.saa")}
        << QStringList{QStringLiteral("~/.local/share/Steam/steamapps/compatdata/2410/pfx/drive_c/"
                                      "Program Files (x86)/Pub/Konung/v1.1")};
    // The file is made below ~/.local/share/Steam, yet the path expected runs through the link: a
    // folder with two names is reported once, under the name by which it was reached first.
    QTest::newRow("Steam's common folder, reached under both of its names once")
        << QStringList{QStringLiteral("home/.local/share/Steam/steamapps/common/Konung/konung3.sa5"),
                       QStringLiteral("home/.steam/steam -> @/home/.local/share/Steam")}
        << QStringList{QStringLiteral("~/.steam/steam/steamapps/common/Konung")};
    QTest::newRow("Bottles, native and Flatpak")
        << QStringList{QStringLiteral("home/.local/share/bottles/bottles/Games/drive_c/Konung/konung3.sa1"),
                       QStringLiteral("home/.var/app/com.usebottles.bottles/data/bottles/bottles/Old/drive_c/"
                                      "Games/Konung/konung3.sa2")}
        << QStringList{QStringLiteral("~/.local/share/bottles/bottles/Games/drive_c/Konung"),
                       QStringLiteral("~/.var/app/com.usebottles.bottles/data/bottles/bottles/Old/drive_c/Games/"
                                      "Konung")};
    // The layout makes konung before Heroic and the result must have them the other way round, so
    // the order of creation cannot pass for the order of names.
    QTest::newRow("Lutris and Heroic under ~/Games, in the order of the names")
        << QStringList{QStringLiteral("home/Games/konung/drive_c/Program Files/Pub/Konung/konung3.sa0"),
                       QStringLiteral("home/Games/Heroic/Prefixes/default/Konung/pfx/drive_c/Program Files (x86)/"
                                      "Pub/Konung/konung3.sa0")}
        << QStringList{QStringLiteral("~/Games/Heroic/Prefixes/default/Konung/pfx/drive_c/Program Files (x86)/Pub/"
                                      "Konung"),
                       QStringLiteral("~/Games/konung/drive_c/Program Files/Pub/Konung")};
    // The layout names the four places in another order than the result, and each holds a folder
    // k, so only the order of the places decides.
    QTest::newRow("places in their order: WINEPREFIX, ~/.wine, Steam, ~/Games")
        << QStringList{QStringLiteral("home/Games/k/konung3.sa0"), QStringLiteral("home/.wine/drive_c/k/konung3.sa0"),
                       QStringLiteral("home/.steam/steam/steamapps/common/k/konung3.sa0"),
                       QStringLiteral("wine/drive_c/k/konung3.sa0")}
        << QStringList{QStringLiteral("@/wine/drive_c/k"), QStringLiteral("~/.wine/drive_c/k"),
                       QStringLiteral("~/.steam/steam/steamapps/common/k"), QStringLiteral("~/Games/k")};
    // The prefix is itself a link to ~/Games/konung, so the same k can be reached from two places.
    // It keeps the name from WINEPREFIX, which comes first. A place that is a link is therefore
    // entered, unlike a link met further down.
    QTest::newRow("a prefix inside another place is found once")
        << QStringList{QStringLiteral("home/Games/konung/drive_c/k/konung3.sa0"),
                       QStringLiteral("wine -> @/home/Games/konung")}
        << QStringList{QStringLiteral("@/wine/drive_c/k")};

    // Six folders below drive_c are one too many; the next row has the same chain with five and is
    // found. Change the two rows together if the bound changes.
    QTest::newRow("deeper than the bound")
        << QStringList{QStringLiteral("home/.wine/drive_c/1/2/3/4/5/6/konung3.sa0")} << QStringList{};
    QTest::newRow("at the bound") << QStringList{QStringLiteral("home/.wine/drive_c/1/2/3/4/5/konung3.sa0")}
                                  << QStringList{QStringLiteral("~/.wine/drive_c/1/2/3/4/5")};
    // elsewhere/k does hold a save, so following the link in drive_c or the one in ~/Games would
    // add a folder to the result and fail the row.
    QTest::newRow("no link followed out of a prefix")
        << QStringList{QStringLiteral("elsewhere/k/konung3.sa0"), QStringLiteral("home/.wine/dosdevices/z: -> /"),
                       QStringLiteral("home/.wine/drive_c/k -> @/elsewhere/k"),
                       QStringLiteral("home/Games/g -> @/elsewhere")}
        << QStringList{};
    QTest::newRow("a link to a save file is not followed either")
        << QStringList{QStringLiteral("elsewhere/konung3.sa0"),
                       QStringLiteral("home/.wine/drive_c/k/konung3.sa0 -> @/elsewhere/konung3.sa0")}
        << QStringList{};
    // A save in drive_c/k is found in other rows, so only the names "windows" and ".k" keep these
    // two out. The rule concerns folders met on the way down: ~/.wine begins with a dot too and is
    // searched as a place.
    QTest::newRow("Wine's system folder and hidden folders are not searched")
        << QStringList{QStringLiteral("home/.wine/drive_c/windows/k/konung3.sa0"),
                       QStringLiteral("home/.wine/drive_c/.k/konung3.sa0")}
        << QStringList{};
    // Slot files end in a digit or in "a", the catalog in "sav". The four names miss that by one
    // letter too far, by a further suffix, by upper case and by a missing last character.
    QTest::newRow("names that are neither a slot file nor the catalog")
        << QStringList{QStringLiteral("home/Games/a/konung3.sab"), QStringLiteral("home/Games/b/konung3.sa0.bak"),
                       QStringLiteral("home/Games/c/KONUNG3.SA0"), QStringLiteral("home/Games/d/konung3.sa")}
        << QStringList{};
    // The kind of the entry counts and not just its name. Opening a FIFO that has no writer would
    // block a reader, so it must not pass for a save.
    QTest::newRow("a FIFO or a folder under a save file's name")
        << QStringList{QStringLiteral("home/Games/a/konung3.sa0|"), QStringLiteral("home/Games/b/konung3.sav/")}
        << QStringList{};
    // k/old holds a save of its own and lies well within the bound, yet only k is expected: the
    // folders beneath a game folder add nothing to the result.
    QTest::newRow("the backups inside a game folder are not another one")
        << QStringList{QStringLiteral("home/Games/k/konung3.sa0"), QStringLiteral("home/Games/k/old/konung3.sa0")}
        << QStringList{QStringLiteral("~/Games/k")};
}

void TestGameFolders::usualPlaces()
{
    QFETCH(QStringList, layout);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    // The canonical path gives the root one spelling even if the temporary folder is reached
    // through a link; the replacements by ~ and @ below compare text and need that.
    const QString root = QDir(dir.path()).canonicalPath();
    // "home/" goes in front of each layout so that the home exists even in rows that only fill the
    // Wine prefix.
    QVERIFY(make(root, QStringList{QStringLiteral("home/")} + layout));
    const QString home = root + QStringLiteral("/home");

    // The prefix beside the home is named in each row, whether the layout makes it or not, so a
    // place that does not exist must neither fail the search nor leave it incomplete.
    const gamefolders::SearchResult result = gamefolders::findGameFolders(gamefolders::usualPlaces(
        QFile::encodeName(home).toStdString(), QFile::encodeName(root + QStringLiteral("/wine")).toStdString()));
    QVERIFY(result.complete);
    // The home has to be shortened before the root. It begins with the root, so the other way
    // round its paths would turn into "@/home/..." and never into "~/...".
    QStringList shown = found(home, result);
    shown.replaceInStrings(root, QStringLiteral("@"));
    QCOMPARE(shown, expected);
}

void TestGameFolders::newestSave()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString game = dir.path() + QStringLiteral("/.wine/drive_c/k");
    QVERIFY(make(dir.path(),
                 {QStringLiteral(".wine/drive_c/k/konung3.sa0"), QStringLiteral(".wine/drive_c/k/konung3.sa7"),
                  QStringLiteral(".wine/drive_c/k/konung3.sav"), QStringLiteral(".wine/drive_c/k/readme.txt")}));
    // Slot 7 is newer than slot 0 by 500 seconds, the catalog is the oldest and the readme the
    // newest of all. Taking the first file, the last one or the whole folder's newest would each
    // give another time than the one expected.
    QVERIFY(setModified(game + QStringLiteral("/konung3.sa0"), 1700000000));
    QVERIFY(setModified(game + QStringLiteral("/konung3.sa7"), 1700000500));
    QVERIFY(setModified(game + QStringLiteral("/konung3.sav"), 1600000000));
    QVERIFY(setModified(game + QStringLiteral("/readme.txt"), 1800000000)); // not a save

    const gamefolders::SearchResult result
        = gamefolders::findGameFolders(gamefolders::usualPlaces(QFile::encodeName(dir.path()).toStdString(), {}));
    // The size is checked first because front() on an empty vector is undefined; a failing
    // QCOMPARE leaves the function before that.
    QCOMPARE(result.folders.size(), std::size_t(1));
    QCOMPARE(result.folders.front().newestSave.tv_sec, std::time_t(1700000500));
}

void TestGameFolders::limits_data()
{
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<int>("folders"); // listed at the most
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QStringList>("expected");

    // Both limits are far above what three small folders need. ~/b shows that a place can be a
    // game folder itself and not only hold one.
    QTest::newRow("within both") << 1500 << 200000 << true
                                 << QStringList{QStringLiteral("~/a/x"), QStringLiteral("~/b")};
    // a and a/x listed: b is left out, and the search says so.
    QTest::newRow("two folders listed at the most") << 1000 << 2 << false << QStringList{QStringLiteral("~/a/x")};
    // A negative time is used up before the search begins, so not even a/x is listed, and
    // `complete` tells this empty result from a search that found nothing.
    QTest::newRow("no time") << -1 << 100 << false << QStringList{};
}

void TestGameFolders::limits()
{
    QFETCH(int, milliseconds);
    QFETCH(int, folders);
    QFETCH(bool, complete);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    QVERIFY(make(dir.path(), {QStringLiteral("a/x/konung3.sa0"), QStringLiteral("b/konung3.sa0")}));
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    // The places are given directly and not through usualPlaces(), so the folders to be listed are
    // known exactly: a, a/x and b. A limit of 2 is spent on the first two, which leaves b out.
    const std::vector<gamefolders::Place> places{{root + "/a", 2}, {root + "/b", 2}};

    // The time comes first, the number of folders second. The cast is needed because list
    // initialisation refuses to narrow an int to std::size_t.
    const gamefolders::SearchResult result = gamefolders::findGameFolders(
        places, {std::chrono::milliseconds(milliseconds), static_cast<std::size_t>(folders)});
    QCOMPARE(result.complete, complete);
    // The temporary path may stay as it is here: the places were built from the same text that
    // found() replaces.
    QCOMPARE(found(dir.path(), result), expected);
}

void TestGameFolders::holdsGameFiles_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<bool>("holds");

    QTest::newRow("empty") << QStringList{} << false;
    // Slot ten is the one whose name ends in a letter, so a check that only counts through the
    // digits would miss it.
    QTest::newRow("the last slot only") << QStringList{QStringLiteral("konung3.saa")} << true;
    QTest::newRow("the catalog only") << QStringList{QStringLiteral("konung3.sav")} << true;
    QTest::newRow("other files") << QStringList{QStringLiteral("konung3.sab"), QStringLiteral("kn3.ini")} << false;
    QTest::newRow("a FIFO under a slot's name") << QStringList{QStringLiteral("konung3.sa0|")} << false;
    QTest::newRow("a folder under the catalog's name") << QStringList{QStringLiteral("konung3.sav/")} << false;
    // The program opens a slot through a link, as it always did.
    QTest::newRow("a link to a save file")
        << QStringList{QStringLiteral("elsewhere/save"), QStringLiteral("konung3.sa3 -> @/elsewhere/save")} << true;
}

// The question is put about one folder itself, with no places and no search below it. Unlike the
// search it accepts a link to a save, which is why both have a row for that case.
void TestGameFolders::holdsGameFiles()
{
    QFETCH(QStringList, layout);
    QFETCH(bool, holds);

    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    QVERIFY(make(dir.path(), layout));
    QCOMPARE(gamefolders::holdsGameFiles(QFile::encodeName(dir.path()).toStdString()), holds);
}

// Nothing here needs a window, so the guiless main runs the tests without a display.
QTEST_GUILESS_MAIN(TestGameFolders)
#include "tst_gamefolders.moc"
