// lib
#include "charactereditor.h"
#include "controlcolours.h"
#include "savefixture.h"
#include "slotchooser.h"
#include "ui_charactereditor.h"
#include "ui_slotchooser.h"
#include "uistyle.h"

// Qt
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <memory>
#include <optional>

using app::SlotChooser;
using editor::CharacterEditor;

namespace {

// The run's copies, which outlive every window of the test.
savegame::SaveBackups &runBackups()
{
    // A function-local static is built on the first call and destroyed when the program exits.
    // Windows held by a test function are gone by then, and windows built for later rows share
    // this same object.
    static savegame::SaveBackups backups;
    return backups;
}

// The windows as the program builds them.
std::unique_ptr<QWidget> createCharacterEditor()
{
    // Every call gives a new window owned by the caller, so a row that enables, checks or retitles
    // controls cannot change what the next row sees.
    return std::make_unique<CharacterEditor>(runBackups());
}

// The chooser takes its editor by reference and its caller gets only the chooser, so the editor's
// lifetime is tied to the chooser here.
std::unique_ptr<QWidget> createSlotChooser()
{
    // A raw pointer on purpose: the lambda below deletes the editor, and no other owner may do so.
    auto *editor = new CharacterEditor(runBackups());
    auto window = std::make_unique<SlotChooser>(runBackups(), *editor);
    // The Qt base class emits destroyed from its own destructor, after SlotChooser's destructor
    // body and members are done. The editor therefore stays valid for as long as chooser code can
    // still use it.
    QObject::connect(window.get(), &QObject::destroyed, [editor] { delete editor; });
    return window;
}

// Any name other than "Form1" yields the editor, so a mistyped window name in a row would test the
// editor instead of failing here.
std::unique_ptr<QWidget> createWindow(const QString &name)
{
    return name == QLatin1String("Form1") ? createSlotChooser() : createCharacterEditor();
}

// The font family a control has as the layout names it, before the program
// draws it in an installed family.
QString layoutFamily(const QString &window, const QString &name)
{
    // A plain widget receives the generated layout without the window class's constructor, so its
    // fonts are still those the layout names. Comparing with this tells a wrong layout from a
    // wrong substitution. The controls become children of the local widget and go with it on
    // return.
    QWidget bare;
    if (window == QLatin1String("Form1")) {
        app::Ui::SlotChooser ui;
        ui.setupUi(&bare);
    } else {
        editor::Ui::CharacterEditor ui;
        ui.setupUi(&bare);
    }
    // findChild looks only at descendants, so the window's own name has to be answered with the
    // bare widget itself.
    const QWidget *widget = name == window ? &bare : bare.findChild<QWidget *>(name);
    // An unknown name gives an empty family, which then fails the caller's comparison rather than
    // crashing.
    return widget ? widget->font().family() : QString();
}

// Looks a control up at any depth, group boxes included. A missing name ends the whole run through
// qFatal, which is why callers use the result without a null test. The window owns the control, so
// the pointer is good only while the window lives.
QWidget *control(const QWidget *window, const QString &name)
{
    auto *widget = window->findChild<QWidget *>(name);
    if (!widget)
        qFatal("the layout has no control %s", qPrintable(name));
    return widget;
}

// Gives the caption or content a user sees, whatever property the class keeps it in, so that one
// text column can serve every row of the table.
QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    // The common base covers push buttons, radio buttons and check boxes at once.
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(widget))
        return box->title();
    // Plain frames such as Bevel1 end here. The null string compares equal to the empty text in
    // their rows.
    return {};
}

// The font and colours expected of a control, shared by the rows that look alike. The font is the
// one the layout asks for; controls() works out from it what must really be drawn.
struct Look
{
    // The layout's family, not the drawn one: "Verdana" here is expected on screen as whatever
    // look::installedFontFor gives for it.
    const char *family;
    // Holds both before and after the substitution, which changes family and stretch but not the
    // size.
    int pixelSize;
    bool bold;
    bool italic;
    std::optional<QRgb> text;       // none: the window's text colour
    std::optional<QRgb> background; // none: the window's own background shows
};

// Neither colour is set, so controls() expects the application's standard text colours and no
// filled background.
constexpr Look FormFont{"MS Sans Serif", 11, false, false, {}, {}};
constexpr Look SlotButtonNavy{"MS Sans Serif", 11, true, false, qRgb(0, 0, 128), {}};
constexpr Look SlotButton{"MS Sans Serif", 11, true, false, {}, {}};
// The one look with a background of its own; its rows are those where controls() expects
// autoFillBackground to be on.
constexpr Look Credit{"Arial", 13, true, true, qRgb(0, 0, 128), qRgb(216, 228, 248)};
// By the usual luminance formula this mid grey reaches only about 3.95:1 even on pure white. That
// is under the 4.5 limit in controls(), so on a light window its rows take the darkened branch
// there.
constexpr Look Version{"Arial", 11, false, false, qRgb(128, 128, 128), {}};
constexpr Look FieldLabel{"MS Sans Serif", 12, false, false, qRgb(128, 0, 0), {}};
constexpr Look FieldLabelBold{"MS Sans Serif", 12, true, false, qRgb(128, 0, 0), {}};
constexpr Look SaveName{"Trebuchet MS", 12, true, true, qRgb(105, 105, 105), {}};
constexpr Look MemberName{"Verdana", 12, false, false, qRgb(0, 0, 255), {}};
constexpr Look ItemsLabel{"MS Sans Serif", 13, false, true, qRgb(128, 0, 0), {}};

// Named values keep the long table readable, where a bare true or false among the other columns
// would say little.
constexpr bool Enabled = true;
constexpr bool Disabled = false;

// One control as the window must have it right after construction. Window and name together form
// the key: Button1, Label7 and Label8, for example, exist in both windows.
struct ControlRow
{
    const char *window;
    const char *name;
    // The direct parent's object name: either the window or one of the group boxes, whose children
    // are placed relative to the box.
    const char *parent;
    // The exact class, compared with the meta-object's name, so a base class would not match.
    const char *className;
    QRect geometry; // relative to the parent
    // UTF-8, since the captions are Cyrillic; the other strings of a row are plain ASCII and are
    // read as Latin-1.
    const char *text;
    // The state before anything is loaded or unlocked: the slot buttons and the five item fields
    // start disabled.
    bool enabled;
    Look look;
};

// Every control of both windows as laid out.
constexpr ControlRow Controls[] = {
    {"Form1", "Button1", "Form1", "QPushButton", {32, 24, 129, 20}, "konung3.sa0", Disabled, SlotButtonNavy},
    {"Form1", "Button2", "Form1", "QPushButton", {32, 56, 129, 20}, "konung3.sa1", Disabled, SlotButton},
    {"Form1", "Button3", "Form1", "QPushButton", {32, 88, 129, 20}, "konung3.sa2", Disabled, SlotButton},
    {"Form1", "Button4", "Form1", "QPushButton", {32, 120, 129, 20}, "konung3.sa3", Disabled, SlotButton},
    {"Form1", "Button5", "Form1", "QPushButton", {32, 152, 129, 20}, "konung3.sa4", Disabled, SlotButton},
    {"Form1", "Button6", "Form1", "QPushButton", {32, 184, 129, 20}, "konung3.sa5", Disabled, SlotButton},
    {"Form1", "Button7", "Form1", "QPushButton", {32, 216, 129, 20}, "konung3.sa6", Disabled, SlotButton},
    {"Form1", "Button8", "Form1", "QPushButton", {32, 248, 129, 20}, "konung3.sa7", Disabled, SlotButton},
    {"Form1", "Button9", "Form1", "QPushButton", {32, 280, 129, 20}, "konung3.sa8", Disabled, SlotButton},
    {"Form1", "Button10", "Form1", "QPushButton", {32, 312, 129, 20}, "konung3.sa9", Disabled, SlotButton},
    {"Form1", "Label7", "Form1", "QLabel", {148, 371, 42, 16}, "© VM", Enabled, Credit},
    {"Form1", "Label8", "Form1", "QLabel", {5, 375, 40, 14}, "ver 1.00", Enabled, Version},
    {"Form1", "Button11", "Form1", "QPushButton", {32, 344, 129, 20}, "konung3.saa", Disabled, SlotButton},
    {"Form2", "Label42", "Form2", "QLabel", {150, 2, 300, 15}, "Label42", Enabled, SaveName},
    {"Form2", "Label1", "Form2", "QLabel", {16, 27, 32, 13}, "уров.", Enabled, FieldLabelBold},
    {"Form2", "UROVEN", "Form2", "QLineEdit", {55, 24, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Button1", "Form2", "QPushButton", {287, 496, 78, 22}, "СОХРАНИТЬ", Enabled, FormFont},
    {"Form2", "Label2", "Form2", "QLabel", {8, 59, 42, 13}, "золото", Enabled, FieldLabelBold},
    {"Form2", "ZOLOTO", "Form2", "QLineEdit", {55, 56, 78, 21}, "", Enabled, FormFont},
    {"Form2", "Label3", "Form2", "QLabel", {16, 91, 23, 13}, "ИНТ", Enabled, FieldLabel},
    {"Form2", "HAR", "Form2", "QLineEdit", {55, 88, 40, 21}, "", Enabled, FormFont},
    {"Form2", "Label5", "Form2", "QLabel", {16, 115, 23, 13}, "ЛОВ", Enabled, FieldLabel},
    {"Form2", "LOV", "Form2", "QLineEdit", {55, 112, 40, 21}, "", Enabled, FormFont},
    {"Form2", "Label4", "Form2", "QLabel", {16, 139, 23, 13}, "СИЛ", Enabled, FieldLabel},
    {"Form2", "SIL", "Form2", "QLineEdit", {55, 136, 40, 21}, "", Enabled, FormFont},
    {"Form2", "Label6", "Form2", "QLabel", {16, 163, 25, 13}, "ВЫН", Enabled, FieldLabel},
    {"Form2", "VIN", "Form2", "QLineEdit", {55, 160, 40, 21}, "", Enabled, FormFont},
    {"Form2", "Label10", "Form2", "QLabel", {160, 56, 66, 14}, "чл/отряда", Enabled, MemberName},
    {"Form2", "Label36", "Form2", "QLabel", {136, 91, 29, 13}, "атака", Enabled, FieldLabel},
    {"Form2", "ATAKA", "Form2", "QLineEdit", {176, 88, 33, 21}, "", Enabled, FormFont},
    {"Form2", "Label37", "Form2", "QLabel", {136, 115, 30, 13}, "броня", Enabled, FieldLabel},
    {"Form2", "BRONYA", "Form2", "QLineEdit", {176, 112, 33, 21}, "", Enabled, FormFont},
    {"Form2", "Label38", "Form2", "QLabel", {112, 139, 53, 13}, "защ/от/уд", Enabled, FieldLabel},
    {"Form2", "ZOU", "Form2", "QLineEdit", {176, 136, 33, 21}, "", Enabled, FormFont},
    {"Form2", "Label39", "Form2", "QLabel", {248, 91, 21, 13}, "ЗоО", Enabled, FieldLabel},
    {"Form2", "ZOO", "Form2", "QLineEdit", {280, 88, 33, 21}, "", Enabled, FormFont},
    {"Form2", "Label40", "Form2", "QLabel", {248, 115, 21, 13}, "ЗоЯ", Enabled, FieldLabel},
    {"Form2", "ZOYA", "Form2", "QLineEdit", {280, 112, 33, 21}, "", Enabled, FormFont},
    {"Form2", "Label41", "Form2", "QLabel", {248, 139, 20, 13}, "ЗоХ", Enabled, FieldLabel},
    {"Form2", "ZOH", "Form2", "QLineEdit", {280, 136, 33, 21}, "", Enabled, FormFont},
    {"Form2", "Label34", "Form2", "QLabel", {344, 91, 62, 13}, "св/очки/хар", Enabled, FieldLabel},
    {"Form2", "OHAR", "Form2", "QLineEdit", {416, 88, 33, 21}, "", Enabled, FormFont},
    {"Form2", "Label35", "Form2", "QLabel", {344, 115, 63, 13}, "св/очки/нав", Enabled, FieldLabel},
    {"Form2", "ONAV", "Form2", "QLineEdit", {416, 112, 33, 21}, "", Enabled, FormFont},
    {"Form2", "RadioButton1", "Form2", "QRadioButton", {136, 24, 57, 17}, "Герой", Enabled, FormFont},
    {"Form2", "RadioButton2", "Form2", "QRadioButton", {192, 24, 57, 17}, "Боец 2", Enabled, FormFont},
    {"Form2", "RadioButton3", "Form2", "QRadioButton", {248, 24, 57, 17}, "Боец 3", Enabled, FormFont},
    {"Form2", "RadioButton4", "Form2", "QRadioButton", {304, 24, 57, 17}, "Боец 4", Enabled, FormFont},
    {"Form2", "RadioButton5", "Form2", "QRadioButton", {360, 24, 57, 17}, "Боец 5", Enabled, FormFont},
    {"Form2", "RadioButton6", "Form2", "QRadioButton", {416, 24, 57, 17}, "Боец 6", Enabled, FormFont},
    {"Form2", "GroupBox1", "Form2", "QGroupBox", {16, 200, 105, 185}, "АТАКА", Enabled, FormFont},
    {"Form2", "Label11", "GroupBox1", "QLabel", {44, 19, 48, 13}, "одн/оруж", Enabled, FieldLabel},
    {"Form2", "Edit4", "GroupBox1", "QLineEdit", {8, 16, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label12", "GroupBox1", "QLabel", {44, 43, 33, 13}, "двуруч", Enabled, FieldLabel},
    {"Form2", "Edit5", "GroupBox1", "QLineEdit", {8, 40, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label13", "GroupBox1", "QLabel", {44, 68, 47, 13}, "стр/оруж", Enabled, FieldLabel},
    {"Form2", "Edit6", "GroupBox1", "QLineEdit", {8, 64, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label14", "GroupBox1", "QLabel", {44, 90, 48, 13}, "два/оруж", Enabled, FieldLabel},
    {"Form2", "Edit7", "GroupBox1", "QLineEdit", {8, 88, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label15", "GroupBox1", "QLabel", {44, 114, 42, 13}, "берсерк", Enabled, FieldLabel},
    {"Form2", "Edit8", "GroupBox1", "QLineEdit", {8, 111, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label16", "GroupBox1", "QLabel", {44, 138, 48, 13}, "смер/уда", Enabled, FieldLabel},
    {"Form2", "Edit9", "GroupBox1", "QLineEdit", {8, 135, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label17", "GroupBox1", "QLabel", {44, 161, 46, 13}, "рок/стре", Enabled, FieldLabel},
    {"Form2", "Edit10", "GroupBox1", "QLineEdit", {8, 158, 30, 21}, "", Enabled, FormFont},
    {"Form2", "GroupBox2", "Form2", "QGroupBox", {128, 200, 105, 137}, "ОБОРОНА", Enabled, FormFont},
    {"Form2", "Label18", "GroupBox2", "QLabel", {44, 19, 48, 13}, "дубл/кож", Enabled, FieldLabel},
    {"Form2", "Edit11", "GroupBox2", "QLineEdit", {8, 16, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label19", "GroupBox2", "QLabel", {44, 44, 56, 13}, "маст/щита", Enabled, FieldLabel},
    {"Form2", "Edit12", "GroupBox2", "QLineEdit", {8, 40, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label20", "GroupBox2", "QLabel", {44, 66, 35, 13}, "неуязв", Enabled, FieldLabel},
    {"Form2", "Edit13", "GroupBox2", "QLineEdit", {8, 64, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label21", "GroupBox2", "QLabel", {44, 91, 46, 13}, "ста/блок", Enabled, FieldLabel},
    {"Form2", "Edit14", "GroupBox2", "QLineEdit", {8, 88, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label23", "GroupBox2", "QLabel", {44, 115, 54, 13}, "танец/сме", Enabled, FieldLabel},
    {"Form2", "Edit15", "GroupBox2", "QLineEdit", {8, 111, 30, 21}, "", Enabled, FormFont},
    {"Form2", "GroupBox3", "Form2", "QGroupBox", {240, 200, 105, 113}, "МАГИЯ", Enabled, FormFont},
    {"Form2", "Label22", "GroupBox3", "QLabel", {45, 20, 47, 13}, "сил/прир", Enabled, FieldLabel},
    {"Form2", "Edit16", "GroupBox3", "QLineEdit", {8, 16, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label24", "GroupBox3", "QLabel", {44, 44, 40, 13}, "сил/огн", Enabled, FieldLabel},
    {"Form2", "Edit17", "GroupBox3", "QLineEdit", {8, 40, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label25", "GroupBox3", "QLabel", {44, 66, 35, 13}, "сил/яд", Enabled, FieldLabel},
    {"Form2", "Edit18", "GroupBox3", "QLineEdit", {8, 64, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label26", "GroupBox3", "QLabel", {44, 91, 46, 13}, "сил/хаос", Enabled, FieldLabel},
    {"Form2", "Edit19", "GroupBox3", "QLineEdit", {8, 88, 30, 21}, "", Enabled, FormFont},
    {"Form2", "GroupBox4", "Form2", "QGroupBox", {352, 200, 105, 185}, "ОБЩЕЕ", Enabled, FormFont},
    {"Form2", "Label27", "GroupBox4", "QLabel", {44, 19, 48, 13}, "зельевар", Enabled, FieldLabel},
    {"Form2", "Edit20", "GroupBox4", "QLineEdit", {8, 16, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label28", "GroupBox4", "QLabel", {44, 43, 23, 13}, "знах", Enabled, FieldLabel},
    {"Form2", "Edit21", "GroupBox4", "QLineEdit", {8, 40, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label29", "GroupBox4", "QLabel", {44, 67, 53, 13}, "креп/спин", Enabled, FieldLabel},
    {"Form2", "Edit22", "GroupBox4", "QLineEdit", {8, 63, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label30", "GroupBox4", "QLabel", {44, 89, 30, 13}, "лидер", Enabled, FieldLabel},
    {"Form2", "Edit23", "GroupBox4", "QLineEdit", {8, 87, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label31", "GroupBox4", "QLabel", {44, 112, 47, 13}, "трениров", Enabled, FieldLabel},
    {"Form2", "Edit24", "GroupBox4", "QLineEdit", {8, 109, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label32", "GroupBox4", "QLabel", {44, 136, 40, 13}, "ору/дел", Enabled, FieldLabel},
    {"Form2", "Edit25", "GroupBox4", "QLineEdit", {8, 133, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Label33", "GroupBox4", "QLabel", {44, 159, 22, 13}, "торг", Enabled, FieldLabel},
    {"Form2", "Edit26", "GroupBox4", "QLineEdit", {8, 156, 30, 21}, "", Enabled, FormFont},
    {"Form2", "Bevel1", "Form2", "QFrame", {8, 397, 441, 1}, "", Enabled, FormFont},
    {"Form2", "Label9", "Form2", "QLabel", {24, 408, 40, 16}, "вещи", Enabled, ItemsLabel},
    {"Form2", "CheckBox1", "Form2", "QCheckBox", {80, 408, 89, 17}, "активировать", Enabled, FormFont},
    {"Form2", "Edit1", "Form2", "QLineEdit", {128, 432, 40, 21}, "меч", Disabled, FormFont},
    {"Form2", "Edit2", "Form2", "QLineEdit", {184, 432, 41, 38}, "досп.", Disabled, FormFont},
    {"Form2", "Edit3", "Form2", "QLineEdit", {240, 432, 40, 21}, "щит", Disabled, FormFont},
    {"Form2", "Edit35", "Form2", "QLineEdit", {320, 448, 33, 21}, "ЯЧ1", Disabled, FormFont},
    {"Form2", "Edit36", "Form2", "QLineEdit", {360, 448, 33, 21}, "ЯЧ2", Disabled, FormFont},
    {"Form2", "Bevel2", "Form2", "QFrame", {7, 482, 441, 1}, "", Enabled, FormFont},
    {"Form2", "Button3", "Form2", "QPushButton", {8, 496, 73, 25}, "о программе", Enabled, FormFont},
    {"Form2", "Button2", "Form2", "QPushButton", {375, 496, 78, 22}, "ЗАКРЫТЬ", Enabled, FormFont},
    {"Form2", "Label8", "Form2", "QLabel", {7, 532, 40, 14}, "ver 1.00", Enabled, Version},
    {"Form2", "Label7", "Form2", "QLabel", {322, 527, 147, 16}, "© Velmora", Enabled, Credit},
};

// Lists the names in table order, which differs from the order a window returns its children in,
// so the caller sorts both lists before comparing.
QStringList namesOf(const char *window)
{
    QStringList names;
    for (const ControlRow &row : Controls) {
        // Compares the characters, not the pointers: the argument can come from a QString and then
        // has an address of its own.
        if (qstrcmp(row.window, window) == 0)
            names << QString::fromLatin1(row.name);
    }
    return names;
}

// Both ends are included: editsFrom(4, 26) gives Edit4 to Edit26, 23 names. A last below first
// gives an empty list.
QStringList editsFrom(int first, int last)
{
    QStringList edits;
    for (int n = first; n <= last; ++n)
        edits << QStringLiteral("Edit%1").arg(n);
    return edits;
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row. The
// window tests build their own window in every row, so neither the rows nor the slots depend on
// running in a certain order.
class TestLayouts : public QObject
{
    Q_OBJECT

private slots:
    void window_data();
    void window();
    void everyControlIsLaidOut_data();
    void everyControlIsLaidOut();
    void controls_data();
    void controls();
    void hints_data();
    void hints();
    void labelAlignment_data();
    void labelAlignment();
    void namesShowLiterally_data();
    void namesShowLiterally();
    void installedFonts_data();
    void installedFonts();
    void tabOrder_data();
    void tabOrder();
};

// The two windows differ in more than size: the chooser has the usual title buttons, while the
// editor is expected without system menu, minimise or close button.
void TestLayouts::window_data()
{
    QTest::addColumn<QString>("window");
    // The size inside the window frame, which is what QWidget::size() reports.
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("titleButtons"); // system menu, minimise, close

    QTest::newRow("slot chooser") << "Form1" << QSize(194, 392) << QPoint(172, 95) << true;
    QTest::newRow("editor") << "Form2" << QSize(474, 555) << QPoint(299, 134) << false;
}

// Checks the window itself; its controls are left to the tests below. The form is not shown, so
// position and size are those set at construction, before a window manager could move or resize
// anything.
void TestLayouts::window()
{
    QFETCH(QString, window);
    QFETCH(QSize, clientSize);
    QFETCH(QPoint, position);
    QFETCH(bool, titleButtons);

    const auto form = createWindow(window);
    QCOMPARE(form->objectName(), window);
    QCOMPARE(form->pos(), position);
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    // Neither window may be maximised, in keeping with the fixed size checked below.
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(flags.testFlag(Qt::WindowSystemMenuHint), titleButtons);
    QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), titleButtons);
    QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), titleButtons);
    QCOMPARE(form->windowTitle(), QStringLiteral("Velmora"));
    QCOMPARE(form->size(), clientSize);
    // Minimum and maximum both equal to the size make the window impossible to resize, so the
    // fixed control positions always suit it.
    QCOMPARE(form->minimumSize(), clientSize);
    QCOMPARE(form->maximumSize(), clientSize);
    // The layout still names the old family while the live form is drawn in the installed one.
    // Checking both sides shows that the substitution happens in the program and not in the
    // layout.
    QCOMPARE(layoutFamily(window, window), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form->font().family(), QStringLiteral("Liberation Sans"));
    // The percentage installedFonts expects for "MS Sans Serif". Together with the family it shows
    // the form took the whole substitution, not just the name.
    QCOMPARE(form->font().stretch(), 86);
    QCOMPARE(form->font().pixelSize(), 11);
    QVERIFY(!form->font().bold());
    QVERIFY(!form->font().italic());
}

// Only the window's name is needed; the expected controls come from the table through namesOf().
void TestLayouts::everyControlIsLaidOut_data()
{
    QTest::addColumn<QString>("window");

    QTest::newRow("slot chooser") << "Form1";
    QTest::newRow("editor") << "Form2";
}

// Nothing missing from the window and nothing in it that the layout lacks.
void TestLayouts::everyControlIsLaidOut()
{
    QFETCH(QString, window);

    const auto form = createWindow(window);
    QStringList present;
    // The search is recursive, so controls inside group boxes count too. A widget without a name
    // adds an empty string, which the table does not have, and so fails the comparison.
    for (const QWidget *widget : form->findChildren<QWidget *>())
        present << widget->objectName();
    QStringList expected = namesOf(qPrintable(window));
    // Sorting makes the order of creation irrelevant, yet keeps duplicates: a name present twice
    // in the window but once in the table still fails.
    present.sort();
    expected.sort();
    QCOMPARE(present, expected);
}

// Flattens the table into one row per control, so a failure names the window and control it
// concerns and the remaining rows still run.
void TestLayouts::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // An invalid QColor stands for "none" in both colour columns, taking the place of the empty
    // optional in Look.
    QTest::addColumn<QColor>("textColor");
    QTest::addColumn<QColor>("background");

    for (const ControlRow &row : Controls) {
        const Look &look = row.look;
        // The tag carries the window as well, because several control names occur in both windows.
        QTest::addRow("%s %s", row.window, row.name)
            << QString::fromLatin1(row.window) << QString::fromLatin1(row.name) << QString::fromLatin1(row.parent)
            << QString::fromLatin1(row.className) << row.geometry << QString::fromUtf8(row.text) << row.enabled
            << QString::fromLatin1(look.family) << look.pixelSize << look.bold << look.italic
            << (look.text ? QColor(*look.text) : QColor()) << (look.background ? QColor(*look.background) : QColor());
    }
}

// Compares one control with its row in stages: place and state, then the font, then the colours in
// each palette group, and last the traits that depend on its class.
void TestLayouts::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QColor, textColor);
    QFETCH(QColor, background);

    const auto form = createWindow(window);
    const QWidget *widget = control(form.get(), name);
    // Checked before the geometry, since a position means something only relative to the right
    // parent.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->geometry(), geometry);
    // The table's captions are the source texts; this test installs no translator, so they are
    // expected unchanged.
    QCOMPARE(shownText(widget), text);
    QCOMPARE(widget->isEnabled(), enabled);

    const QFont font = widget->font();
    // First the layout's own family, so that the table cannot drift away from the layout; after
    // that the family the control is drawn in.
    QCOMPARE(layoutFamily(window, name), family);
    // Which family that is, installedFonts pins down.
    const look::InstalledFont installed = look::installedFontFor(family);
    // Taken from the same lookup the program's fonts rest on, so this shows that the control
    // follows the lookup, not that the lookup is right.
    QCOMPARE(font.family(), installed.family);
    QCOMPARE(font.stretch(), installed.stretch);
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);

    const QPalette palette = widget->palette();
    // The application's default palette for this class of widget, the reference wherever the row
    // gives no colour.
    const QPalette standard = QApplication::palette(widget);
    // A layout's colour too pale for the light grey it is drawn on is
    // darkened to 6:1, its hue kept; every other one is shown as it is.
    const QPalette::ColorRole under = className == QLatin1String("QPushButton") ? QPalette::Button : QPalette::Window;
    // The limit that triggers darkening (4.5) is lower than the ratio demanded afterwards (6.0),
    // so a colour at 5:1 must be left exactly as it is. A row without a text colour stops at
    // isValid() and is compared with the standard colour.
    const bool tooPale = textColor.isValid() && look::contrastRatio(textColor, palette.color(under)) < 4.5;
    // Labels, buttons and edits draw their text with different roles. Testing all three for every
    // control spares a mapping from class to role and requires them to agree.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        // The active group's standard colour is expected in the inactive group as well: text must
        // not change when the window loses the focus.
        const QColor expected = textColor.isValid() ? textColor : standard.color(QPalette::Active, role);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor shown = palette.color(group, role);
            if (!tooPale) {
                QCOMPARE(shown, expected);
                continue;
            }
            // Measured against the background of the same group, as that is the one the text is
            // drawn on in that state.
            QVERIFY2(look::contrastRatio(shown, palette.color(group, under)) >= 6.0, qPrintable(shown.name()));
            // Only the lightness may move. For the version grey (128, 128, 128) the hue is -1 and
            // the saturation 0, so the darkened colour must be a neutral grey too.
            QCOMPARE(shown.hslHue(), expected.hslHue());
            QCOMPARE(shown.hslSaturation(), expected.hslSaturation());
        }
        // A disabled control greys its text whatever its own colour is.
        QCOMPARE(palette.color(QPalette::Disabled, role), standard.color(QPalette::Disabled, role));
    }
    // A label paints its palette's window colour only with this flag on. Without it a background
    // in the palette would have no effect, and with it on elsewhere the window's own background
    // would be covered.
    QCOMPARE(widget->autoFillBackground(), background.isValid());
    if (background.isValid())
        QCOMPARE(palette.color(QPalette::Window), background);

    // These classes must take no focus, which also keeps them out of the ring that tabOrder walks.
    if (className == QLatin1String("QLabel") || className == QLatin1String("QGroupBox")
        || className == QLatin1String("QFrame"))
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    // QLabel derives from QFrame, so the cast alone would let labels in; the class name narrows
    // this to the two dividing lines.
    if (const auto *frame = qobject_cast<const QFrame *>(widget); frame && className == QLatin1String("QFrame")) {
        QCOMPARE(frame->frameShape(), QFrame::HLine);
        QCOMPARE(frame->frameShadow(), QFrame::Sunken);
    }
}

// The two lists run in parallel: the hint at an index belongs to the control at the same index, so
// they must have equal length.
void TestLayouts::hints_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("withHint");
    QTest::addColumn<QStringList>("hints");

    // clang-format off
    QTest::newRow("slot chooser shows none") << "Form1" << QStringList{} << QStringList{};
    // Each hint repeats its button's caption: Button3, at index 0, expects "о программе" and
    // Button2, at index 1, "ЗАКРЫТЬ".
    QTest::newRow("editor: about and close buttons only") << "Form2" << QStringList{"Button3", "Button2"} << QStringList{"о программе", "ЗАКРЫТЬ"};
    // clang-format on
}

// Goes through all controls and not just those listed, so an unexpected hint on any other control
// fails as well.
void TestLayouts::hints()
{
    QFETCH(QString, window);
    QFETCH(QStringList, withHint);
    QFETCH(QStringList, hints);

    const auto form = createWindow(window);
    QCOMPARE(form->toolTip(), QString());
    for (const QWidget *widget : form->findChildren<QWidget *>()) {
        // indexOf gives -1 for a control that is not listed, and the expected hint is then the
        // empty string.
        const qsizetype at = withHint.indexOf(widget->objectName());
        QVERIFY2(widget->toolTip() == (at < 0 ? QString() : hints.at(at)),
                 qPrintable(widget->objectName() + " has hint \"" + widget->toolTip() + '"'));
    }
}

// Both labels are in the editor. The flags travel as int, and the comparison is exact: a label
// with the right horizontal but another vertical flag fails.
void TestLayouts::labelAlignment_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("alignment");

    QTest::newRow("save name centred in its box") << "Label42" << int(Qt::AlignHCenter | Qt::AlignVCenter);
    QTest::newRow("version on the bottom edge") << "Label8" << int(Qt::AlignLeft | Qt::AlignBottom);
}

void TestLayouts::labelAlignment()
{
    QFETCH(QString, name);
    QFETCH(int, alignment);

    const auto form = createCharacterEditor();
    const auto *label = qobject_cast<QLabel *>(control(form.get(), name));
    QVERIFY(label);
    QCOMPARE(int(label->alignment()), alignment);
    // The text has to stay on a single line; wrapped, it would need more height than these
    // one-line boxes have.
    QVERIFY(!label->wordWrap());
}

// The two labels whose captions are replaced by names at run time.
void TestLayouts::namesShowLiterally_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("catalog name") << "Label42";
    QTest::newRow("member name") << "Label10";
}

// Names come from the game's files; markup in them is shown, not obeyed.
void TestLayouts::namesShowLiterally()
{
    QFETCH(QString, name);

    const auto form = createCharacterEditor();
    auto *label = qobject_cast<QLabel *>(control(form.get(), name));
    QVERIFY(label);
    const QString markup = QStringLiteral("<b>x</b>");
    // Set after construction, the way a name would arrive, so the format has to be in force
    // already and not depend on the first caption.
    label->setText(markup);
    // With QLabel's default automatic format, Qt would take this string for rich text and show a
    // bold x.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // The width of all eight characters, tags included. Rendered as markup the label would need
    // room for the x alone, so the size hint tells whether the tags are really laid out.
    const int literalWidth = label->fontMetrics().horizontalAdvance(markup);
    QVERIFY2(label->sizeHint().width() >= literalWidth,
             qPrintable(QStringLiteral("needs %1 px for the literal text, lays out %2")
                            .arg(literalWidth)
                            .arg(label->sizeHint().width())));
}

// Pins the lookup's results to fixed values; controls() uses the lookup itself as its reference
// and so could not notice a wrong entry.
void TestLayouts::installedFonts_data()
{
    QTest::addColumn<QString>("layoutFamily");
    QTest::addColumn<QString>("family");
    // A percentage of the family's normal width: at 86, a text 100 pixels wide takes about 86, and
    // at 100 it is unchanged.
    QTest::addColumn<int>("stretch");

    // With Cyrillic glyphs and about the Windows fonts' widths (MS Sans
    // Serif is a narrow bitmap font).
    QTest::newRow("MS Sans Serif") << QStringLiteral("MS Sans Serif") << QStringLiteral("Liberation Sans") << 86;
    // The same installed family as for MS Sans Serif but hardly narrowed, so the family alone does
    // not describe a substitution.
    QTest::newRow("Arial") << QStringLiteral("Arial") << QStringLiteral("Liberation Sans") << 98;
    QTest::newRow("Verdana") << QStringLiteral("Verdana") << QStringLiteral("DejaVu Sans") << 100;
    QTest::newRow("Trebuchet MS") << QStringLiteral("Trebuchet MS") << QStringLiteral("Liberation Sans") << 100;
}

// The family is installed itself: Qt draws it without any search for a
// substitute, and it has the Cyrillic letters.
void TestLayouts::installedFonts()
{
    QFETCH(QString, layoutFamily);
    QFETCH(QString, family);
    QFETCH(int, stretch);

    // First the lookup's answer, then the font system's: the rest of the test asks whether the
    // expected family really exists on the machine and can show the texts.
    const look::InstalledFont installed = look::installedFontFor(layoutFamily);
    QCOMPARE(installed.family, family);
    QCOMPARE(installed.stretch, stretch);
    QFont font(family);
    font.setPixelSize(12);
    // Without this, Qt may borrow missing glyphs from other fonts, and the letter check below
    // could succeed for a family that lacks them.
    font.setStyleStrategy(QFont::NoFontMerging);
    // QFontInfo reports the font actually matched, so a family that is not installed shows up here
    // under its substitute's name.
    QCOMPARE(QFontInfo(font).family(), family);
    const QFontMetrics metrics(font);
    // Ё has a code point outside the continuous block from А to я, so a font could have the common
    // letters and still lack it.
    for (char32_t letter : {U'Ж', U'щ', U'Ё', U'я'})
        QVERIFY2(metrics.inFontUcs4(letter), qPrintable(family + " lacks a Cyrillic letter"));
}

// A row says how to bring a window into a state and which stops the Tab key must then make. The
// first expected name is also where the walk starts.
void TestLayouts::tabOrder_data()
{
    QTest::addColumn<QString>("window");
    // Controls to enable before the window is shown; disabled ones are no Tab stops.
    QTest::addColumn<QStringList>("enable");
    // Member buttons checked by setChecked, with no mouse or focus involved.
    QTest::addColumn<QStringList>("checkInCode");
    // Controls clicked in this order once the window is active.
    QTest::addColumn<QStringList>("click");
    // One button that is pressed and then released outside itself, or empty to leave this step
    // out.
    QTest::addColumn<QString>("pressOnly");
    QTest::addColumn<QStringList>("expected");

    QStringList allSlots;
    // The eleven slot buttons, in the order the keyboard is to reach them.
    for (int n = 1; n <= 11; ++n)
        allSlots << QStringLiteral("Button%1").arg(n);
    // clang-format off
    QTest::newRow("slot chooser, every slot available") << "Form1" << allSlots << QStringList{} << QStringList{} << QString() << allSlots;
    // Enabled in the order 11, 2, 7 but expected as 2, 7, 11: the ring follows the layout,
    // whatever the order of enabling.
    QTest::newRow("slot chooser skips unavailable slots") << "Form1" << QStringList{"Button11", "Button2", "Button7"} << QStringList{} << QStringList{} << QString() << QStringList{"Button2", "Button7", "Button11"};
    // clang-format on

    const QStringList head{"UROVEN", "Button1", "ZOLOTO",  "HAR",     "SIL",
                           "LOV",    "VIN",     "Button2", "Button3", "CheckBox1"};
    // The item fields are reached from right to left, so this order is deliberate and differs from
    // the one in itemFields.
    const QStringList items{"Edit3", "Edit2", "Edit1"};
    // Edit4 to Edit26, the 23 fields of the four group boxes, visited as one run.
    const QStringList skills = editsFrom(4, 26);
    const QStringList values{"OHAR", "ONAV", "ATAKA", "BRONYA", "ZOU", "ZOO", "ZOYA", "ZOH"};
    // Stand at the very end of the ring, apart from the other three item fields, although all five
    // are unlocked together.
    const QStringList quickSlots{"Edit35", "Edit36"};
    // The list of fields to enable, not a Tab order: as created these five are disabled and the
    // ring passes over them.
    const QStringList itemFields{"Edit1", "Edit2", "Edit3", "Edit35", "Edit36"};

    // clang-format off
    // With no member chosen, the first offered member button stands where
    // the chosen one would: the keyboard reaches the member buttons.
    QTest::newRow("editor as created: no member chosen, items locked") << "Form2" << QStringList{} << QStringList{} << QStringList{} << QString() << head + QStringList{"RadioButton1"} + skills + values;
    // Unlocking adds five stops: 10 in head, 3 items, 1 member button, 23 skills, 8 values and 2
    // quick slots make 47, against 42 while locked.
    QTest::newRow("editor, no member chosen, items unlocked") << "Form2" << itemFields << QStringList{} << QStringList{} << QString() << head + items + QStringList{"RadioButton1"} + skills + values + quickSlots;
    // The ring equals that of the row above: checking the button that already stood in for the
    // group moves nothing.
    QTest::newRow("editor, items unlocked, hero clicked") << "Form2" << itemFields << QStringList{} << QStringList{"RadioButton1"} << QString() << head + items + QStringList{"RadioButton1"} + skills + values + quickSlots;
    // The chosen button takes the group's single stop, and RadioButton1 is no longer reachable by
    // Tab.
    QTest::newRow("editor, fighter 2 clicked") << "Form2" << QStringList{} << QStringList{} << QStringList{"RadioButton2"} << QString() << head + QStringList{"RadioButton2"} + skills + values;
    // RadioButton4 has its stop after the skill fields, whereas buttons 1 and 2 have theirs before
    // them. The place in the ring thus depends on which member is chosen.
    QTest::newRow("editor, hero then fighter 4 clicked: only fighter 4 stays") << "Form2" << QStringList{} << QStringList{} << QStringList{"RadioButton1", "RadioButton4"} << QString() << head + skills + QStringList{"RadioButton4"} + values;
    // Same place as for fighter 4, reached without a click: the ring has to follow the checked
    // state, not the mouse.
    QTest::newRow("editor, fighter 6 checked in code") << "Form2" << QStringList{} << QStringList{"RadioButton6"} << QStringList{} << QString() << head + skills + QStringList{"RadioButton6"} + values;
    // The click on a label chooses no member, and the press then leaves the focus on RadioButton5
    // unchecked. The stop must stay with RadioButton1 and not wander to the button that last had
    // the focus.
    QTest::newRow("editor, no member chosen, fighter 5 focused by a press that did not check it") << "Form2" << QStringList{} << QStringList{} << QStringList{"Label42"} << "RadioButton5" << head + QStringList{"RadioButton1"} + skills + values;
    // Here a member is already chosen, and the abandoned press on another button must not take the
    // stop away from it.
    QTest::newRow("editor, fighter 5 focused by a press that did not check it") << "Form2" << QStringList{} << QStringList{} << QStringList{"RadioButton2"} << "RadioButton5" << head + QStringList{"RadioButton2"} + skills + values;
    // clang-format on
}

// Walks the whole ring with the Tab key, back to where it started.
void TestLayouts::tabOrder()
{
    QFETCH(QString, window);
    QFETCH(QStringList, enable);
    QFETCH(QStringList, checkInCode);
    QFETCH(QStringList, click);
    QFETCH(QString, pressOnly);
    QFETCH(QStringList, expected);

    const auto form = createWindow(window);
    // Checking a member button shows that member from the save file.
    QTemporaryDir game;
    // Reports the system's reason if no directory could be made, before anything tries to write
    // there.
    QVERIFY2(game.isValid(), qPrintable(game.errorString()));
    // Null for the slot chooser, which needs no save file for its rows.
    if (auto *editor = qobject_cast<CharacterEditor *>(form.get())) {
        const QString save = game.filePath(QStringLiteral("konung3.sa0"));
        // Name and file must both be in place before a member button is checked or clicked below,
        // because that reads the member from this file.
        editor->setSaveFileName(save);
        QVERIFY(testsupport::writeFile(save, testsupport::saveBytes()));
    }
    for (const QString &name : enable)
        control(form.get(), name)->setEnabled(true);
    for (const QString &name : checkInCode)
        qobject_cast<QRadioButton *>(control(form.get(), name))->setChecked(true);
    form->show();
    // Focus changes, clicks and the Tab key are meant for an active window. If the window does not
    // become active, the row stops here instead of reporting a misleading order.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    for (const QString &name : click)
        QTest::mouseClick(control(form.get(), name), Qt::LeftButton);
    if (!pressOnly.isEmpty()) {
        // Released off the button: it keeps the focus but stays unchecked.
        QWidget *button = control(form.get(), pressOnly);
        // The press in the button's centre gives it the focus; a radio button becomes checked only
        // on a release inside it.
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-20, -20));
        // Confirms the state the row is about. Had the button lost the focus or become checked,
        // the walk below would test something else.
        QCOMPARE(form->focusWidget(), button);
        QVERIFY(!qobject_cast<QRadioButton *>(button)->isChecked());
    }

    // A fixed starting point makes the walk comparable with the list, wherever the clicks above
    // left the focus.
    control(form.get(), expected.first())->setFocus(Qt::OtherFocusReason);
    QStringList visited{form->focusWidget()->objectName()};
    // As many steps as there are stops, so visited ends with one name more than expected. For the
    // three enabled slots it reads Button2, Button7, Button11, Button2.
    for (qsizetype step = 0; step < expected.size(); ++step) {
        // Sent to the control that has the focus at that moment, as a real key press would be, so
        // a field that kept Tab for itself would show up as a repeated name.
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        visited << form->focusWidget()->objectName();
    }
    // Demanding the first name again at the end proves the ring closed: a surplus stop after the
    // last expected one would appear in its place.
    QCOMPARE(visited, expected + QStringList{expected.first()});
}

// Supplies main() with a QApplication, which has to exist before the tests create any widget or
// font.
QTEST_MAIN(TestLayouts)
#include "tst_layouts.moc"
