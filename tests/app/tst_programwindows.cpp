// The program's two windows as start-up builds them: the editor comes when a
// slot is reached for, or at once when a slot button needs it first, and is
// in either case the one editor, whose first showing is like every later
// one.

// lib
#include "activation.h"
#include "charactereditor.h"
#include "files.h"
#include "gamefolder.h"
#include "paths.h"
#include "programwindows.h"
#include "savefixture.h"

// Qt
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <algorithm>
#include <cstdlib>

using app::ProgramWindows;
using editor::CharacterEditor;

using namespace testsupport;

namespace {

QList<CharacterEditor *> editors()
{
    QList<CharacterEditor *> found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *editor = qobject_cast<CharacterEditor *>(window))
            found << editor;
    }
    return found;
}

} // namespace

class TestProgramWindows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GameFolder> folder;

private slots:
    void init() { folder = std::make_unique<GameFolder>(); }
    void cleanup() { folder.reset(); }

    // Window managers pick the size they show; none is a 32 px image scaled,
    // and each is the installed icon of its size, pixel for pixel.
    void iconAtEverySize()
    {
        const QIcon icon = ProgramWindows::icon();
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
        for (const QSize &size : icon.availableSizes()) {
            const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), size);
            const QString installedPath
                = QStringLiteral(VELMORA_HICOLOR_DIR "/%1x%1/apps/org.velmora.Velmora.png").arg(size.width());
            const QImage installed = QImage(installedPath).convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(!installed.isNull(), qPrintable(installedPath));
            // Drawn, not blank: the source's transparent corner and opaque middle.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QVERIFY(qAlpha(image.pixel(size.width() / 2, size.height() / 2)) > 0);
            // Premultiplying may round a colour channel by one.
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb got = image.pixel(x, y);
                    const QRgb want = installed.pixel(x, y);
                    const int off = std::max({std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                                              std::abs(qBlue(got) - qBlue(want))});
                    if (qAlpha(got) != qAlpha(want) || (qAlpha(want) > 0 && off > 1))
                        QFAIL(qPrintable(QStringLiteral("%1 px icon differs at %2,%3: %4 instead of %5")
                                             .arg(size.width())
                                             .arg(x)
                                             .arg(y)
                                             .arg(got, 8, 16)
                                             .arg(want, 8, 16)));
                }
            }
        }
    }

    // Left alone, the slot chooser holds no editor; reaching for a slot
    // builds it, hidden, before the click.
    void editorBuiltWhenASlotIsReachedFor_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("pointer on a slot button") << false;
        QTest::newRow("key pressed on a slot button") << true;
    }

    void editorBuiltWhenASlotIsReachedFor()
    {
        QFETCH(bool, byKey);
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 2);
        QVERIFY(writeFile(folder->gamePath(QStringLiteral("konung3.sa4")), bytes));
        QVERIFY(writeFile(folder->gamePath(QStringLiteral("konung3.sav")), QByteArray(1100, '\0') + "\r\n"));
        ProgramWindows windows;
        windows.showSlotChooser();
        QVERIFY(QTest::qWaitForWindowExposed(&windows.slotChooser()));
        QTest::qWait(700);
        QVERIFY2(editors().isEmpty(), "the editor was built before a slot was reached for");

        auto *button = windows.slotChooser().findChild<QPushButton *>(QStringLiteral("Button5"));
        if (byKey) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Shift);
        } else {
            QEnterEvent enter(button->rect().center(), button->mapTo(button->window(), button->rect().center()),
                              button->mapToGlobal(button->rect().center()));
            QApplication::sendEvent(button, &enter);
        }
        QTRY_COMPARE(editors().size(), 1);
        QVERIFY(!editors().first()->isVisible());
        QCOMPARE(desktop::WindowActivation::instance().activeWindow(), &windows.slotChooser());

        // A click then shows the one editor built.
        const QPointer<CharacterEditor> editor = editors().first();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(editors().size(), 1);
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        // It offers the party of two of the slot's file.
        QVERIFY(editor->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->isEnabled());
        QVERIFY(!editor->findChild<QRadioButton *>(QStringLiteral("RadioButton3"))->isEnabled());
    }

    void slotClickedBeforeTheEditorWasBuilt()
    {
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 3);
        QVERIFY(writeFile(folder->gamePath(QStringLiteral("konung3.sa2")), bytes));
        QByteArray catalog = QByteArray("zero").leftJustified(50, '\0') + QByteArray("one").leftJustified(50, '\0')
            + QByteArray("two").leftJustified(500, '\0') + "\r\n";
        QVERIFY(writeFile(folder->gamePath(QStringLiteral("konung3.sav")), catalog));

        ProgramWindows windows;
        windows.showSlotChooser();
        QVERIFY(editors().isEmpty());
        auto *button = windows.slotChooser().findChild<QPushButton *>(QStringLiteral("Button3"));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());

        // Built, shown and activated within the click, as every later time.
        QCOMPARE(editors().size(), 1);
        const QPointer<CharacterEditor> editor = editors().first();
        QVERIFY(editor->isVisible());
        QCOMPARE(desktop::WindowActivation::instance().activeWindow(), editor.data());
        QVERIFY(editor->findChild<QRadioButton *>(QStringLiteral("RadioButton3"))->isEnabled());
        QVERIFY(!editor->findChild<QRadioButton *>(QStringLiteral("RadioButton4"))->isEnabled());
        QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("Label42"))->text(), QStringLiteral("two"));

        // Pointing at a slot button afterwards builds no second editor, nor
        // replaces the one shown.
        QEnterEvent enter(button->rect().center(), button->rect().center(),
                          button->mapToGlobal(button->rect().center()));
        QApplication::sendEvent(button, &enter);
        QTest::qWait(100);
        QVERIFY(editor);
        QCOMPARE(editors().size(), 1);
        QVERIFY(editor->isVisible());
    }
};

QTEST_MAIN(TestProgramWindows)
#include "tst_programwindows.moc"
