// What a screen reader says of each control, and whether each text can be
// read on its background under a light and a dark desktop palette.

// lib
#include "accessiblewindows.h"
#include "charactereditor.h"
#include "controlcolours.h"
#include "editorfixture.h"
#include "slotchooser.h"
#include "uistyle.h"

// Qt
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QStyleOption>
#include <QTest>

using app::SlotChooser;
using editor::CharacterEditor;
using testsupport::EditorFixture;

namespace {

struct SpokenRow
{
    const char *control;
    const char *name;
};

// Every control of the editor that takes the focus, with the name its label
// (or, for the five item edits, which have none, its hint) gives it.
constexpr SpokenRow EditorNames[] = {
    {"UROVEN", "уров."},
    {"ZOLOTO", "золото"},
    {"HAR", "ИНТ"},
    {"LOV", "ЛОВ"},
    {"SIL", "СИЛ"},
    {"VIN", "ВЫН"},
    {"ATAKA", "атака"},
    {"BRONYA", "броня"},
    {"ZOU", "защ/от/уд"},
    {"ZOO", "ЗоО"},
    {"ZOYA", "ЗоЯ"},
    {"ZOH", "ЗоХ"},
    {"OHAR", "св/очки/хар"},
    {"ONAV", "св/очки/нав"},
    {"Edit4", "одн/оруж"},
    {"Edit5", "двуруч"},
    {"Edit6", "стр/оруж"},
    {"Edit7", "два/оруж"},
    {"Edit8", "берсерк"},
    {"Edit9", "смер/уда"},
    {"Edit10", "рок/стре"},
    {"Edit11", "дубл/кож"},
    {"Edit12", "маст/щита"},
    {"Edit13", "неуязв"},
    {"Edit14", "ста/блок"},
    {"Edit15", "танец/сме"},
    {"Edit16", "сил/прир"},
    {"Edit17", "сил/огн"},
    {"Edit18", "сил/яд"},
    {"Edit19", "сил/хаос"},
    {"Edit20", "зельевар"},
    {"Edit21", "знах"},
    {"Edit22", "креп/спин"},
    {"Edit23", "лидер"},
    {"Edit24", "трениров"},
    {"Edit25", "ору/дел"},
    {"Edit26", "торг"},
    {"Edit1", "первое оружие"},
    {"Edit2", "доспех"},
    {"Edit3", "второе оружие"},
    {"Edit35", "левая ячейка быстрого доступа"},
    {"Edit36", "правая ячейка быстрого доступа"},
    {"RadioButton1", "Герой"},
    {"RadioButton2", "Боец 2"},
    {"RadioButton3", "Боец 3"},
    {"RadioButton4", "Боец 4"},
    {"RadioButton5", "Боец 5"},
    {"RadioButton6", "Боец 6"},
    {"CheckBox1", "активировать"},
    {"Button1", "СОХРАНИТЬ"},
    {"Button2", "ЗАКРЫТЬ"},
    {"Button3", "о программе"},
};

QString spoken(QWidget *widget, QAccessible::Text text)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
    return face->text(text);
}

QList<QWidget *> focusable(const QWidget *window)
{
    QList<QWidget *> found;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->focusPolicy() != Qt::NoFocus)
            found << widget;
    }
    return found;
}

// A dark desktop's colours, as Qt's gtk3 theme takes them from Adwaita dark.
QPalette darkPalette()
{
    QPalette palette(QColor(53, 53, 53));
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, QColor(238, 238, 236));
    palette.setColor(QPalette::Button, QColor(62, 62, 62));
    palette.setColor(QPalette::ButtonText, QColor(238, 238, 236));
    palette.setColor(QPalette::Base, QColor(45, 45, 45));
    palette.setColor(QPalette::Text, QColor(238, 238, 236));
    return palette;
}

// The application's palette for a test's time: a dark desktop's, or the
// light one it has; given back also when the test fails.
class PaletteScope
{
public:
    explicit PaletteScope(bool dark)
        : m_before(QApplication::palette())
    {
        if (dark)
            QApplication::setPalette(darkPalette());
    }
    ~PaletteScope() { QApplication::setPalette(m_before); }
    PaletteScope(const PaletteScope &) = delete;
    PaletteScope &operator=(const PaletteScope &) = delete;

private:
    QPalette m_before;
};

// Both windows, built on the palette of the moment.
struct BothWindows
{
    savegame::SaveBackups backups;
    CharacterEditor editor{backups};
    SlotChooser chooser{backups, editor};

    QWidget *named(const QString &window)
    {
        return window == QLatin1String("Form1") ? static_cast<QWidget *>(&chooser) : &editor;
    }
};

// The colour a control's text is drawn in, and the one it is drawn on.
std::pair<QColor, QColor> textAndBackground(const QWidget *widget)
{
    // As enabled: a disabled control's grey is the theme's own.
    const QPalette &palette = widget->palette();
    const auto active = [&palette](QPalette::ColorRole role) { return palette.color(QPalette::Active, role); };
    if (qobject_cast<const QLineEdit *>(widget))
        return {active(QPalette::Text), active(QPalette::Base)};
    if (qobject_cast<const QPushButton *>(widget))
        return {active(QPalette::ButtonText), active(QPalette::Button)};
    return {active(QPalette::WindowText), active(QPalette::Window)};
}

bool showsText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QGroupBox *>(widget)
        || qobject_cast<const QLineEdit *>(widget);
}

// A region's text against its background, as a reader's eye meets them:
// the background is the region's commonest colour, the text the pixel that
// stands out from it most (anti-aliasing blends a stroke's edges).
double textContrast(const QImage &image, const QRect &region)
{
    QHash<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        if (count.value() > counts.value(background))
            background = count.key();
    double most = 1.0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        most = std::max(most, look::contrastRatio(QColor(count.key()), QColor(background)));
    return most;
}

// An event of the type, of the class Qt has for it.
std::unique_ptr<QAccessibleEvent> eventOf(QObject *object, QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextUpdated:
        return std::make_unique<QAccessibleTextUpdateEvent>(object, 0, QString(), QStringLiteral("text"));
    case QAccessible::StateChanged: return std::make_unique<QAccessibleStateChangeEvent>(object, QAccessible::State());
    case QAccessible::TableModelChanged:
        return std::make_unique<QAccessibleTableModelChangeEvent>(object, QAccessibleTableModelChangeEvent::ModelReset);
    default: return std::make_unique<QAccessibleEvent>(object, type);
    }
}

// Every control the layouts give a colour or a background of their own.
constexpr std::pair<const char *, const char *> StyledTexts[] = {
    {"Form1", "Button1"}, {"Form1", "Label7"},  {"Form1", "Label8"},  {"Form2", "Label42"}, {"Form2", "Label1"},
    {"Form2", "Label2"},  {"Form2", "Label3"},  {"Form2", "Label36"}, {"Form2", "Label34"}, {"Form2", "Label11"},
    {"Form2", "Label33"}, {"Form2", "Label10"}, {"Form2", "Label9"},  {"Form2", "Label8"},  {"Form2", "Label7"},
};

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void editorNames_data();
    void editorNames();
    void namesUnique_data();
    void namesUnique();
    void slotButtonsKeepTheirNames();
    void hintsDescribe_data();
    void hintsDescribe();
    void hiddenWindowsKeptFromReaders_data();
    void hiddenWindowsKeptFromReaders();
    void readableInPixels_data();
    void readableInPixels();
    void fixedBackgroundFollowsTheTheme_data();
    void fixedBackgroundFollowsTheTheme();
    void contrastRatio_data();
    void contrastRatio();
    void readableOnPalette_data();
    void readableOnPalette();
    void probedFaceIsTheShownFace_data();
    void probedFaceIsTheShownFace();
};

void TestAccessibility::editorNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");

    for (const SpokenRow &row : EditorNames)
        QTest::newRow(row.control) << QString::fromLatin1(row.control) << QString::fromUtf8(row.name);
}

void TestAccessibility::editorNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);

    savegame::SaveBackups backups;
    CharacterEditor editor(backups);
    auto *widget = editor.findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(spoken(widget, QAccessible::Name), name);
}

void TestAccessibility::namesUnique_data()
{
    QTest::addColumn<bool>("editor");

    QTest::newRow("slot chooser") << false;
    QTest::newRow("editor") << true;
}

// Nothing that takes the focus goes unnamed, or shares its name with another
// control of its window, also told apart by case only.
void TestAccessibility::namesUnique()
{
    QFETCH(bool, editor);

    savegame::SaveBackups backups;
    CharacterEditor characterEditor(backups);
    SlotChooser chooser(backups, characterEditor);
    const QWidget *window = editor ? static_cast<QWidget *>(&characterEditor) : &chooser;
    QCOMPARE(focusable(window).size(), editor ? qsizetype(std::size(EditorNames)) : 11);
    QSet<QString> names;
    for (QWidget *widget : focusable(window)) {
        const QString name = spoken(widget, QAccessible::Name).toLower();
        QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName() + " has no name"));
        QVERIFY2(!names.contains(name), qPrintable(widget->objectName() + " repeats the name " + name));
        names.insert(name);
    }
}

void TestAccessibility::slotButtonsKeepTheirNames()
{
    savegame::SaveBackups backups;
    CharacterEditor editor(backups);
    SlotChooser chooser(backups, editor);
    QStringList names;
    for (int n = 1; n <= 11; ++n)
        names << spoken(chooser.findChild<QWidget *>(QStringLiteral("Button%1").arg(n)), QAccessible::Name);
    QCOMPARE(names,
             (QStringList{"konung3.sa0", "konung3.sa1", "konung3.sa2", "konung3.sa3", "konung3.sa4", "konung3.sa5",
                          "konung3.sa6", "konung3.sa7", "konung3.sa8", "konung3.sa9", "konung3.saa"}));
}

void TestAccessibility::hintsDescribe_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("description");

    // clang-format off
    QTest::newRow("level edit, by its label's hint") << "UROVEN" << "уровень";
    QTest::newRow("first weapon") << "Edit1" << "первое оружие";
    QTest::newRow("armour") << "Edit2" << "доспех";
    QTest::newRow("second weapon") << "Edit3" << "второе оружие";
    QTest::newRow("left quick slot") << "Edit35" << "левая ячейка быстрого доступа";
    QTest::newRow("right quick slot") << "Edit36" << "правая ячейка быстрого доступа";
    QTest::newRow("save button") << "Button1" << "сохранить";
    QTest::newRow("close button") << "Button2" << "закрыть";
    QTest::newRow("about button") << "Button3" << "о программе";
    QTest::newRow("gold edit has no hint") << "ZOLOTO" << "";
    // clang-format on
}

// The hints are handed out by the editor's activation.
void TestAccessibility::hintsDescribe()
{
    QFETCH(QString, control);
    QFETCH(QString, description);

    EditorFixture editor;
    editor.open(editor.saveWith(QStringLiteral("konung3.sa0"), testsupport::saveBytes()));
    QCOMPARE(spoken(editor.w(qPrintable(control)), QAccessible::Description), description);
}

void TestAccessibility::hiddenWindowsKeptFromReaders_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("reaches");

    const auto row = [](const char *name, bool shown, QAccessible::Event type, bool reaches) {
        QTest::newRow(name) << shown << int(type) << reaches;
    };
    row("hidden: an edit given its text", false, QAccessible::TextUpdated, false);
    row("hidden: a box's text named", false, QAccessible::NameChanged, false);
    row("hidden: a control's focus", false, QAccessible::Focus, false);
    row("hidden: a control shown in it", false, QAccessible::ObjectShow, false);
    row("hidden: a control going out of sight", false, QAccessible::ObjectHide, true);
    row("hidden: a control going away", false, QAccessible::ObjectDestroyed, true);
    row("shown: an edit given its text", true, QAccessible::TextUpdated, true);
    row("shown: a control shown", true, QAccessible::ObjectShow, true);
    row("shown: a state changed", true, QAccessible::StateChanged, true);
    row("shown: a table's model changed, taken by the table already", true, QAccessible::TableModelChanged, false);
}

// A reader that looked at the controls of a window being built would keep
// them for invisible once it is shown: it hears of them only while shown,
// and of their going out of sight.
void TestAccessibility::hiddenWindowsKeptFromReaders()
{
    QFETCH(bool, shown);
    QFETCH(int, type);
    QFETCH(bool, reaches);

    QWidget window;
    auto *edit = new QLineEdit(&window);
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QCOMPARE(desktop::reachesScreenReaders(*eventOf(edit, QAccessible::Event(type))), reaches);
}

void TestAccessibility::readableInPixels_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("minimum");

    for (const bool dark : {false, true}) {
        const char *theme = dark ? "dark" : "light";
        for (const auto &[window, control] : StyledTexts)
            QTest::addRow("%s: %s %s", theme, window, control) << dark << window << control << 4.5;
        // The indicators against the window, as non-text parts.
        for (const char *control : {"RadioButton1", "RadioButton6", "CheckBox1"})
            QTest::addRow("%s: Form2 %s's indicator", theme, control) << dark << "Form2" << control << 3.0;
    }
}

// Each styled text, drawn by the style as the program draws it, stands out
// by 4.5:1 from what is really behind it (a button's face, a fixed
// background, the window); each indicator by 3:1 from the window.
void TestAccessibility::readableInPixels()
{
    QFETCH(bool, dark);
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(double, minimum);

    const PaletteScope theme(dark);
    BothWindows windows;
    QWidget *form = windows.named(window);
    auto *widget = form->findChild<QWidget *>(control);
    QVERIFY(widget);
    widget->setEnabled(true); // a slot button as an available slot has it
    const QImage image = form->grab().toImage();
    QRect region(widget->mapTo(form, QPoint(0, 0)), widget->size());
    if (qobject_cast<QPushButton *>(widget))
        region.adjust(3, 3, -3, -3); // the face, inside the frame
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button && minimum < 4.5) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QStyle::SubElement indicator
            = qobject_cast<QRadioButton *>(button) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
        // With a margin of the window around it, which is its background.
        region = button->style()->subElementRect(indicator, &option, button).adjusted(-2, -2, 2, 2);
        region.translate(button->mapTo(form, QPoint(0, 0)));
    }
    const double ratio = textContrast(image, region);
    QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
}

void TestAccessibility::fixedBackgroundFollowsTheTheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("window");

    for (const bool dark : {false, true}) {
        QTest::addRow("%s: the slot chooser's credit line", dark ? "dark" : "light") << dark << "Form1";
        QTest::addRow("%s: the editor's credit line", dark ? "dark" : "light") << dark << "Form2";
    }
}

// The credit line's light background is the layout's on a light window;
// on a dark one it is a dark tint, no glaring patch.
void TestAccessibility::fixedBackgroundFollowsTheTheme()
{
    QFETCH(bool, dark);
    QFETCH(QString, window);

    const PaletteScope theme(dark);
    BothWindows windows;
    QWidget *form = windows.named(window);
    const QWidget *label = form->findChild<QWidget *>(QStringLiteral("Label7"));
    QVERIFY(label);
    const QImage image = form->grab().toImage();
    const QColor shown = image.pixelColor(label->mapTo(form, QPoint(1, 1))); // no text there
    if (!dark) {
        QCOMPARE(shown, QColor(216, 228, 248));
    } else {
        const QColor around = form->palette().color(QPalette::Window);
        QVERIFY2(look::contrastRatio(shown, around) < 1.6, qPrintable(shown.name()));
        QCOMPARE(shown.hslHue(), QColor(216, 228, 248).hslHue());
    }
}

void TestAccessibility::contrastRatio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");

    // WCAG 2's own figures, and the layout's colours on Qt's light grey.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black, either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("the same colour") << QColor(128, 0, 0) << QColor(128, 0, 0) << 1.0;
    QTest::newRow("#767676 on white, just enough") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("#777777 on white, just short") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("maroon on #efefef") << QColor(128, 0, 0) << QColor(239, 239, 239) << 9.52;
    QTest::newRow("grey 128 on #efefef") << QColor(128, 128, 128) << QColor(239, 239, 239) << 3.43;
    QTest::newRow("navy on Adwaita dark's button") << QColor(0, 0, 128) << QColor(62, 62, 62) << 1.50;
}

void TestAccessibility::contrastRatio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);

    QVERIFY2(qAbs(look::contrastRatio(first, second) - ratio) < 0.005,
             qPrintable(QString::number(look::contrastRatio(first, second), 'f', 4)));
}

void TestAccessibility::readableOnPalette_data()
{
    QTest::addColumn<bool>("dark");

    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Every text of both windows, the fixed colours of the layouts included,
// stands out from its background by at least 4.5:1.
void TestAccessibility::readableOnPalette()
{
    QFETCH(bool, dark);

    const PaletteScope theme(dark);
    BothWindows windows;
    for (QWidget *window : {windows.named(QStringLiteral("Form1")), windows.named(QStringLiteral("Form2"))}) {
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!showsText(widget))
                continue;
            const auto [text, background] = textAndBackground(widget);
            const double ratio = look::contrastRatio(text, background);
            QVERIFY2(ratio >= 4.5,
                     qPrintable(QStringLiteral("%1 %2: %3 on %4, %5:1")
                                    .arg(window->objectName(), widget->objectName(), text.name(), background.name())
                                    .arg(ratio, 0, 'f', 2)));
        }
    }
}

void TestAccessibility::probedFaceIsTheShownFace_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QSize>("size");

    for (const bool dark : {false, true}) {
        const char *theme = dark ? "dark" : "light";
        QTest::addRow("%s: a slot button", theme) << dark << QSize(129, 20);
        QTest::addRow("%s: a tall button", theme) << dark << QSize(75, 41);
    }
}

// The face a caption's colour is chosen on is the one the button shows under
// its caption, pixel for pixel, also on a scaled screen (this test runs at
// scale 1.25 as well, tst_accessibility_scaled).
void TestAccessibility::probedFaceIsTheShownFace()
{
    QFETCH(bool, dark);
    QFETCH(QSize, size);

    const PaletteScope theme(dark);
    QWidget window;
    auto *button = new QPushButton(&window);
    button->resize(size);
    const QColor probed = look::drawnFaceOf(button);
    const QImage shown = button->grab().toImage();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) // the scaled run is drawn scaled
        QCOMPARE(shown.devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    QCOMPARE(probed, shown.pixelColor(shown.width() / 2, shown.height() / 2));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
