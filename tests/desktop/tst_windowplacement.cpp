// Where the two windows stand on screens of common sizes and scales: at
// their layout positions where they fit, else moved up and left just
// enough to lie wholly, title bar included, on the screen's available area.

// lib
#include "windowplacement.h"

// Qt
#include <QTest>
#include <QWidget>

namespace {

// The windows' client sizes and layout positions.
constexpr QSize SlotChooserSize{194, 392};
constexpr QPoint SlotChooserPlace{172, 95};
constexpr QSize EditorSize{474, 555};
constexpr QPoint EditorPlace{299, 134};
// A window manager's frame: borders and a title bar, in the desktop's
// (scaled) pixels.
constexpr QMargins Frame{4, 28, 4, 4};

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void keptOnTheOffscreenScreen();
};

void TestWindowPlacement::placement_data()
{
    QTest::addColumn<QRect>("available"); // in the desktop's pixels: the screen's divided by its scale
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("layout");
    QTest::addColumn<QPoint>("expected");

    struct Screen
    {
        const char *name;
        QRect available;
        QPoint slotChooser;
        QPoint editor;
    };
    // clang-format off
    const Screen screens[] = {
        {"1280x1024 at 1", {0, 0, 1280, 1024}, SlotChooserPlace, EditorPlace},
        {"1366x768 at 1", {0, 0, 1366, 768}, SlotChooserPlace, EditorPlace},
        // 614 high: the editor's frame, 587 high, moves up to 27.
        {"1366x768 at 1.25", {0, 0, 1092, 614}, SlotChooserPlace, {299, 27}},
        // 682 high: up to 95.
        {"1280x1024 at 1.5", {0, 0, 853, 682}, SlotChooserPlace, {299, 95}},
        {"3840x2160 at 2", {0, 0, 1920, 1080}, SlotChooserPlace, EditorPlace},
        // 560 high below a panel of 22: no room for the editor; its title
        // bar stays at the top of the area.
        {"1366x768 at 1.25 under a top panel, over a dock", {0, 22, 1092, 560}, SlotChooserPlace, {299, 22}},
        // 500 wide: the editor's frame, 482 wide, moves left to 18.
        {"a narrow window area at 1.5", {0, 0, 500, 800}, SlotChooserPlace, {18, 134}},
        // The second of two screens, at its own origin: off it to the left
        // and above, both come onto it.
        {"a second screen to the right", {1280, 0, 1366, 768}, {1280, 95}, {1280, 134}},
    };
    // clang-format on
    for (const Screen &screen : screens) {
        QTest::addRow("%s: slot chooser", screen.name)
            << screen.available << SlotChooserSize << SlotChooserPlace << screen.slotChooser;
        QTest::addRow("%s: editor", screen.name) << screen.available << EditorSize << EditorPlace << screen.editor;
    }
}

void TestWindowPlacement::placement()
{
    QFETCH(QRect, available);
    QFETCH(QSize, client);
    QFETCH(QPoint, layout);
    QFETCH(QPoint, expected);

    const QSize frame = client.grownBy(Frame);
    const QPoint placed = desktop::framePositionOnScreen(layout, frame, available);
    QCOMPARE(placed, expected);
    // Wholly on the area where it can be; where it is too high, its title
    // bar at the area's top.
    if (frame.height() <= available.height())
        QVERIFY2(available.contains(QRect(placed, frame)), "the window does not lie wholly on the area");
    else
        QCOMPARE(placed.y(), available.y());
}

// The window itself, shown on Qt's offscreen screen (800x800) scaled by
// 1.25 (so 640x640), with no window manager to frame it: the editor, 474x555
// at 299,134, comes up and left so that its frame, as guessed, lies on the
// screen; the slot chooser stays where it is.
void TestWindowPlacement::keptOnTheOffscreenScreen()
{
    QWidget editor(nullptr, Qt::Window);
    editor.setFixedSize(EditorSize);
    editor.move(EditorPlace);
    desktop::keepOnScreen(&editor);
    QWidget chooser(nullptr, Qt::Window);
    chooser.setFixedSize(SlotChooserSize);
    chooser.move(SlotChooserPlace);
    desktop::keepOnScreen(&chooser);

    editor.show();
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QRect available = editor.screen()->availableGeometry();
    QCOMPARE(available.size(), QSize(640, 640));
    QVERIFY2(editor.pos().x() < EditorPlace.x() && editor.pos().y() < EditorPlace.y(),
             "the editor was left running off the screen");
    QVERIFY(available.contains(editor.geometry()));
    QCOMPARE(chooser.pos(), SlotChooserPlace);
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
