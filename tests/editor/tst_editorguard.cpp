// The item-editing guard through the real confirmation box, closing the
// editor (the stored setting) and the about box.

// lib
#include "alsacapture.h"
#include "boxwatcher.h"
#include "editorfixture.h"
#include "savefixture.h"

// Qt
#include <QTest>

// Std
#include <cstdlib>

using editor::CharacterEditor;

using namespace testsupport;

class TestEditorGuard : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EditorFixture> f;

    QCheckBox *box() const { return f->w<QCheckBox>("CheckBox1"); }

    void openWithSetting(const QByteArray &ini)
    {
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 2);
        QVERIFY(writeFile(f->gamePath(QStringLiteral("konung3.sa0")), bytes));
        if (ini.isNull())
            QFile::remove(f->settingsPath());
        else
            QVERIFY(writeFile(f->settingsPath(), ini));
        f->open(QStringLiteral("konung3.sa0"));
    }

private slots:
    void init() { f = std::make_unique<EditorFixture>(); }
    void cleanup() { f.reset(); }

    // Each row: a stored setting, the clicks before the measured one (with
    // their answers), then one click and what follows from it.
    void guardOutcomes_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("clicksBefore"); // each answered Yes when asked
        QTest::addColumn<QString>("answer");   // for the measured click; "" when none may be asked
        QTest::addColumn<bool>("checkedAfter");
        QTest::addColumn<bool>("enabledAfter");

        const QByteArray mode0("[param]\ncb1=0\n");
        const QByteArray mode1("[param]\ncb1=1\n");
        QTest::newRow("mode 0, check, Yes") << mode0 << 0 << "Yes" << true << true;
        QTest::newRow("mode 0, check, No") << mode0 << 0 << "No" << false << false;
        QTest::newRow("mode 0, check, Escape") << mode0 << 0 << "<Escape>" << false << false;
        QTest::newRow("mode 0, check, Enter is Yes") << mode0 << 0 << "<Enter>" << true << true;
        QTest::newRow("mode 0, check, title-bar close") << mode0 << 0 << "<Close>" << true << false;
        QTest::newRow("mode 0, uncheck after Yes") << mode0 << 1 << "" << false << true;
        QTest::newRow("mode 0, check again after Yes and uncheck") << mode0 << 2 << "No" << false << false;
        QTest::newRow("mode 1, uncheck") << mode1 << 0 << "" << false << false;
        QTest::newRow("mode 1, check again") << mode1 << 1 << "" << true << false;
        QTest::newRow("mode 55, check") << QByteArray() << 0 << "" << true << false;
        QTest::newRow("mode 55, uncheck") << QByteArray() << 1 << "" << false << false;
        QTest::newRow("mode 2, check") << QByteArray("[param]\ncb1=2\n") << 0 << "" << true << false;
    }
    void guardOutcomes()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, clicksBefore);
        QFETCH(QString, answer);
        QFETCH(bool, checkedAfter);
        QFETCH(bool, enabledAfter);

        openWithSetting(ini);
        {
            BoxWatcher yes(QStringList(clicksBefore, QStringLiteral("Yes")));
            for (int i = 0; i < clicksBefore; ++i)
                f->click(box());
        }

        BoxWatcher boxes(answer.isEmpty() ? QStringList() : QStringList{answer});
        f->click(box());
        QCOMPARE(boxes.seen.size(), answer.isEmpty() ? 0 : 1);
        if (!answer.isEmpty()) {
            const SeenBox &seen = boxes.seen[0];
            QCOMPARE(seen.title, QStringLiteral("Warning"));
            QCOMPARE(seen.icon, QMessageBox::Warning);
            QCOMPARE(seen.text,
                     QStringLiteral("Некорректное изменение этих параметров может привести к неприятным "
                                    "последствиям, подробности в readme.txt. Продолжить?"));
            QCOMPARE(seen.buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
            QCOMPARE(seen.defaultButton, QStringLiteral("Yes"));
        }
        QCOMPARE(box()->isChecked(), checkedAfter);
        QCOMPARE(f->itemsEnabled(), QList<bool>(5, enabledAfter));
    }

    void closeStoresTheBoxAlone_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("clicks"); // on the box, each answered Yes when asked
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("55, checked") << QByteArray() << 1 << QByteArray("[param]\ncb1=1\n");
        QTest::newRow("55, unchecked") << QByteArray() << 0 << QByteArray("[param]\ncb1=0\n");
        QTest::newRow("mode 1 unchecked: box says 0 though nothing was locked by hand")
            << QByteArray("[param]\ncb1=1\n") << 1 << QByteArray("[param]\ncb1=0\n");
        QTest::newRow("mode 0 unlocked with Yes")
            << QByteArray("[param]\ncb1=0\n") << 1 << QByteArray("[param]\ncb1=1\n");
    }
    void closeStoresTheBoxAlone()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, clicks);
        QFETCH(QByteArray, stored);
        openWithSetting(ini);
        {
            BoxWatcher yes(QStringList(clicks, QStringLiteral("Yes")));
            for (int i = 0; i < clicks; ++i)
                f->click(box());
        }
        f->click(f->w("Button2"));
        QCOMPARE(readFile(f->settingsPath()), stored);
        QVERIFY(!f->form->isVisible());

        // The close let go of that file: after an activation that failed
        // before the settings, the next close stores where they are now.
        QTemporaryDir elsewhere;
        settings::setExecutableFolderForTesting(elsewhere.path());
        BoxWatcher failed;
        f->open(QStringLiteral("konung3.sa9"));
        QCOMPARE(failed.seen.size(), 1);
        f->click(f->w("Button2"));
        QCOMPARE(readFile(elsewhere.filePath(QStringLiteral("kn3.ini"))), stored);
    }

    void nextActivationUnlocksWithoutAsking()
    {
        openWithSetting(QByteArray());
        {
            BoxWatcher none;
            f->click(box()); // mode 55: no question
            QVERIFY(none.seen.isEmpty());
        }
        f->click(f->w("Button2"));
        BoxWatcher boxes;
        f->open(QStringLiteral("konung3.sa0"));
        QVERIFY(box()->isChecked());
        QCOMPARE(f->itemsEnabled(), QList<bool>(5, true));
        QVERIFY(boxes.seen.isEmpty());
    }

    void closeKeepsTheRestOfTheSettingsFile()
    {
        const QByteArray before("; Velmora settings\r\n[other]\r\ncb1 = 7\r\n\r\n[PARAM]\r\nx=1\r\nCB1 = 1 \r\n"
                                "y=2\r\n\r\n[last]\r\nz=\\\r\n");
        openWithSetting(before);
        QVERIFY(box()->isChecked());
        QCOMPARE(f->itemsEnabled(), QList<bool>(5, true));
        f->click(box()); // unchecked: stores 0
        f->click(f->w("Button2"));
        QByteArray expected = before;
        expected.replace("CB1 = 1 \r\n", "CB1 = 0 \r\n");
        QCOMPARE(readFile(f->settingsPath()), expected);
    }

    void closeWithoutAnActivationStoresTheValue()
    {
        // The activation failed at the save file, so no settings handle was
        // opened.
        BoxWatcher boxes;
        f->open(QStringLiteral("konung3.sa9"));
        QCOMPARE(boxes.seen.size(), 1);
        // Nothing was opened: the close stores where the settings are when
        // it is clicked.
        QTemporaryDir elsewhere;
        settings::setExecutableFolderForTesting(elsewhere.path());
        f->click(f->w("Button2"));
        QCOMPARE(readFile(elsewhere.filePath(QStringLiteral("kn3.ini"))), QByteArray("[param]\ncb1=0\n"));
        QVERIFY(!QFile::exists(f->settingsPath()));
        QVERIFY(!f->form->isVisible());
    }

    void unwritableSettingsKeepTheEditorOpen()
    {
        openWithSetting(QByteArray("[param]\ncb1=1\n"));
        // A directory where the file should be cannot be written, also by root.
        QVERIFY(QFile::remove(f->settingsPath()));
        QVERIFY(QDir(f->settings.path()).mkdir(QStringLiteral("kn3.ini")));

        BoxWatcher boxes;
        f->click(f->w("Button2"));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, QStringLiteral("Unable to write to %1.").arg(f->settingsPath()));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        QVERIFY(f->form->isVisible());

        // The cause goes away; the next click succeeds, in the file the
        // activation read, though the settings would be elsewhere now.
        QVERIFY(QDir(f->settings.path()).rmdir(QStringLiteral("kn3.ini")));
        QTemporaryDir elsewhere;
        settings::setExecutableFolderForTesting(elsewhere.path());
        f->click(f->w("Button2"));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(readFile(f->settingsPath()), QByteArray("[param]\ncb1=1\n"));
        QVERIFY(!QFile::exists(elsewhere.filePath(QStringLiteral("kn3.ini"))));
        QVERIFY(!f->form->isVisible());
    }

    void aboutText()
    {
        const QStringList lines = CharacterEditor::aboutText().split(QLatin1Char('\r'));
        QVERIFY(!CharacterEditor::aboutText().contains(QLatin1Char('\n')));
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines[0],
                 QString(32, QLatin1Char(' ')) + QStringLiteral("О ПРОГРАММЕ") + QString(32, QLatin1Char(' ')));
        QCOMPARE(lines[0].size(), 75);
        QCOMPARE(lines[1], QStringLiteral(" "));
        for (int i = 2; i <= 5; ++i)
            QVERIFY2(!lines[i].trimmed().isEmpty(), qPrintable(QString::number(i + 1)));
        QCOMPARE(lines[6], QStringLiteral(" "));
        QCOMPARE(lines[7], QStringLiteral("ПС Предложения и замечания по работе программы"));
        QCOMPARE(lines[8], QStringLiteral("присылайте на e-mail."));
    }

    void aboutBoxOpensAfterTheBeep()
    {
        // The box must find the whole beep played.
        testsupport::AlsaCapture alsa;
        QVERIFY(alsa.ready());

        openWithSetting(QByteArray());
        qint64 bytesWhenShown = -1;
        BoxWatcher boxes;
        boxes.onBox = [&](QMessageBox *) { bytesWhenShown = alsa.played().size(); };
        f->click(f->w("Button3"));

        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Velmora"));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::NoIcon);
        QCOMPARE(boxes.seen[0].buttons, QStringList{QStringLiteral("OK")});
        // 100 ms of 16-bit mono at 22050 samples a second.
        QCOMPARE(bytesWhenShown, qint64(2205 * 2));
        // Shown as nine lines.
        QCOMPARE(boxes.seen[0].text.split(QLatin1Char('\n')).size(), 9);
    }
};

QTEST_MAIN(TestEditorGuard)
#include "tst_editorguard.moc"
