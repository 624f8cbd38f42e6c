// The names of the copies: the slot file's name and the local time, with a
// sequence within one second, and the game folder's path escaped into one
// name of the state folder. In the local time three hours ahead of UTC.

// lib
#include "copyfolders.h"
#include "copynames.h"

// Qt
#include <QTest>

using namespace copytest;

class TestCopyNames : public CopyFolders
{
    Q_OBJECT

private slots:
    void copyName_data();
    void copyName();
    void escapedFolderName_data();
    void escapedFolderName();
    void escapedFolderNameReadsBackForEveryByte();
};

void TestCopyNames::copyName_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("sequence");
    QTest::addColumn<QString>("name");
    QTest::newRow("first copy in its second")
        << "konung3.sa3" << qint64(CopyTime) << 1 << "konung3.sa3.2026-12-14_09-30-12";
    QTest::newRow("second copy in that second")
        << "konung3.sa3" << qint64(CopyTime) << 2 << "konung3.sa3.2026-12-14_09-30-12-02";
    QTest::newRow("last copy in that second")
        << "konung3.saa" << qint64(CopyTime) << 99 << "konung3.saa.2026-12-14_09-30-12-99";
    QTest::newRow("local time, not UTC") << "konung3.sa0" << qint64(NewYearTime) << 1
                                         << "konung3.sa0.2027-01-01_01-00-00";
}

void TestCopyNames::copyName()
{
    QFETCH(QString, slot);
    QFETCH(qint64, time);
    QFETCH(int, sequence);
    QFETCH(QString, name);

    const std::time_t when = time;
    std::tm local{};
    QVERIFY(::localtime_r(&when, &local));
    QCOMPARE(QString::fromStdString(backupCopyName(slot.toStdString(), local, sequence)), name);
    QVERIFY(isBackupCopyName(name.toStdString(), slot.toStdString()));
}

void TestCopyNames::escapedFolderName_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("escaped");
    QTest::newRow("the root") << QByteArray("/") << QByteArray("%2F");
    QTest::newRow("a folder in a home") << QByteArray("/home/ann/games/kn3")
                                        << QByteArray("%2Fhome%2Fann%2Fgames%2Fkn3");
    QTest::newRow("blanks, dots and dashes stay")
        << QByteArray("/games/kn3 save-1.x") << QByteArray("%2Fgames%2Fkn3 save-1.x");
    QTest::newRow("a percent sign") << QByteArray("/games/100%") << QByteArray("%2Fgames%2F100%25");
    // Were "%" left alone, this would be the name of "/a/b".
    QTest::newRow("an escape's look-alike") << QByteArray("/a%2Fb") << QByteArray("%2Fa%252Fb");
    QTest::newRow("bytes beyond ASCII stay") << QByteArray("/игры") << QByteArray("%2Fигры");
}

void TestCopyNames::escapedFolderName()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, escaped);
    QCOMPARE(QByteArray::fromStdString(savegame::escapedFolderName(folder.toStdString())), escaped);
}

// Every byte a path may hold, alone and between others, reads back by
// undoing the two escapes, and no "/" is left to split the name.
void TestCopyNames::escapedFolderNameReadsBackForEveryByte()
{
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray folder = QByteArray("/a") + char(byte) + "%2F" + char(byte);
        const QByteArray escaped = QByteArray::fromStdString(savegame::escapedFolderName(folder.toStdString()));
        QVERIFY2(!escaped.contains('/'), qPrintable(QStringLiteral("byte %1").arg(byte)));
        // "%2F" first: a "%25" read back first would make a "%2F" of the
        // folder's own "%" and "2F".
        QByteArray readBack;
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            const QByteArray next = escaped.mid(i, 3);
            if (next == "%2F" || next == "%25") {
                readBack += next == "%2F" ? '/' : '%';
                i += 2;
            } else {
                QVERIFY2(escaped[i] != '%', qPrintable(QStringLiteral("a lone %% for byte %1").arg(byte)));
                readBack += escaped[i];
            }
        }
        QCOMPARE(readBack, folder);
    }
}

QTEST_GUILESS_MAIN(TestCopyNames)
#include "tst_copynames.moc"
