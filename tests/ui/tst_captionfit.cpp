// Every caption of both windows fits inside its control, in the installed
// fonts the program draws them in, at the scale factor and in the language
// the test runs under (CTest runs it at 1, 1.5 and 2, in Russian and in
// English). A control clips what does not fit; a label that grew for its
// text stays clear of the controls beside it.

// lib
#include "charactereditor.h"
#include "slotchooser.h"
#include "translations.h"

// Qt
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

// Std
#include <memory>

using app::SlotChooser;
using editor::CharacterEditor;

namespace {

// Where a control draws its caption: the rectangle its style gives the text
// and how the text is aligned in it.
struct TextArea
{
    QString text;
    QRectF rect;
    Qt::Alignment alignment = Qt::AlignLeft;
};

template <class Button> QRectF buttonContents(Button *button, QStyle::SubElement element)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(element, &option, button);
}

TextArea textArea(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return {label->text(), label->contentsRect(), label->alignment()};
    if (auto *button = qobject_cast<QPushButton *>(widget))
        return {button->text(), buttonContents(button, QStyle::SE_PushButtonContents), Qt::AlignHCenter};
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        return {box->text(), buttonContents(box, QStyle::SE_CheckBoxContents)};
    if (auto *button = qobject_cast<QRadioButton *>(widget))
        return {button->text(), buttonContents(button, QStyle::SE_RadioButtonContents)};
    if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        // The title's box follows the text; it must stay inside the group box.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        return {box->title(), QRectF(title).intersected(QRectF(box->rect()))};
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        // Inside its frame an edit keeps two pixels on either side free.
        const QRectF contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        return {edit->text(), contents.adjusted(2, 0, -2, 0)};
    }
    return {};
}

// The columns the text takes from where its control starts drawing it: its
// advance, as the layout places the glyphs, or the ink of the glyphs drawn at
// the screen's pixel size, whichever reaches further.
struct Extent
{
    double left;
    double right;
};

Extent extentOf(const QFont &font, const QString &text, double scale)
{
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    QFont onScreen = font;
    onScreen.setPointSizeF(font.pixelSize() * scale * 72.0 / 96.0);
    const QRectF ink = QFontMetricsF(onScreen).boundingRect(text);
    return {std::min(0.0, ink.left() / scale), std::max(advance, ink.right() / scale)};
}

} // namespace

class TestCaptionFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captionFits_data();
    void captionFits();
    void labelKeepsClear_data();
    void labelKeepsClear();

private:
    QList<QWidget *> windows() const { return {m_chooser.get(), m_editor.get()}; }
    QWidget *window(const QString &name) const
    {
        return name == m_chooser->objectName() ? static_cast<QWidget *>(m_chooser.get()) : m_editor.get();
    }

    savegame::SaveBackups m_backups;
    std::unique_ptr<CharacterEditor> m_editor;
    std::unique_ptr<SlotChooser> m_chooser;
};

void TestCaptionFit::initTestCase()
{
    // In the language the run's environment asks for, as the program starts.
    language::installTranslations(language::systemLanguage());
    m_editor = std::make_unique<CharacterEditor>(m_backups);
    m_chooser = std::make_unique<SlotChooser>(m_backups, *m_editor);
    qInfo("Save button: %s", qPrintable(m_editor->findChild<QPushButton *>(QStringLiteral("Button1"))->text()));

    // The scale the run asked for is the one the windows have.
    const double scale
        = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    QCOMPARE(m_chooser->devicePixelRatioF(), scale);
    QCOMPARE(m_editor->devicePixelRatioF(), scale);
}

void TestCaptionFit::captionFits_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text"); // empty: the control's own

    for (const QWidget *window : windows()) {
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            const TextArea area = textArea(widget);
            if (!area.text.isEmpty())
                QTest::addRow("%s %s", qPrintable(window->objectName()), qPrintable(widget->objectName()))
                    << window->objectName() << widget->objectName() << QString();
        }
    }
    // The names the member label shows in place of its caption: the heroes'
    // as the save holds them, the fighters' as their buttons name them.
    QStringList names;
    for (const char *name : {"Влада", "Хильда", "Василиса", "Ратибор", "Эрик", "Фотий"})
        names << QString::fromUtf8(name);
    for (const char *button : {"RadioButton2", "RadioButton6"})
        names << m_editor->findChild<QRadioButton *>(QLatin1String(button))->text();
    for (const QString &name : names)
        QTest::addRow("Form2 Label10 showing %s", qPrintable(name)) << "Form2"
                                                                    << "Label10" << name;
}

void TestCaptionFit::captionFits()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, text);

    auto *widget = this->window(window)->findChild<QWidget *>(control);
    QVERIFY(widget);
    if (!text.isEmpty())
        qobject_cast<QLabel *>(widget)->setText(text);
    const TextArea area = textArea(widget);
    QVERIFY(!area.rect.isEmpty());

    const Extent extent = extentOf(widget->font(), area.text, widget->devicePixelRatioF());
    const double width = extent.right - extent.left;
    double start = area.rect.left();
    if (area.alignment & Qt::AlignHCenter)
        start += (area.rect.width() - QFontMetricsF(widget->font()).horizontalAdvance(area.text)) / 2;
    QVERIFY2(start + extent.left >= area.rect.left() - 0.01 && start + extent.right <= area.rect.right() + 0.01,
             qPrintable(QStringLiteral("\"%1\" takes %2 to %3 of %4 to %5 (%6 wide)")
                            .arg(area.text)
                            .arg(start + extent.left, 0, 'f', 1)
                            .arg(start + extent.right, 0, 'f', 1)
                            .arg(area.rect.left(), 0, 'f', 1)
                            .arg(area.rect.right(), 0, 'f', 1)
                            .arg(width, 0, 'f', 1)));
}

void TestCaptionFit::labelKeepsClear_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");

    for (const QWidget *window : windows()) {
        for (const QLabel *label : window->findChildren<QLabel *>())
            QTest::addRow("%s %s", qPrintable(window->objectName()), qPrintable(label->objectName()))
                << window->objectName() << label->objectName();
    }
}

void TestCaptionFit::labelKeepsClear()
{
    QFETCH(QString, window);
    QFETCH(QString, label);

    const auto *widget = this->window(window)->findChild<QLabel *>(label);
    QVERIFY(widget);
    const QWidget *parent = widget->parentWidget();
    QVERIFY2(parent->contentsRect().contains(widget->geometry()),
             qPrintable(QStringLiteral("\"%1\" leaves its parent").arg(widget->text())));
    for (const QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (sibling != widget && !sibling->isWindow())
            QVERIFY2(!sibling->geometry().intersects(widget->geometry()),
                     qPrintable(QStringLiteral("\"%1\" runs into %2").arg(widget->text(), sibling->objectName())));
    }
}

QTEST_MAIN(TestCaptionFit)
#include "tst_captionfit.moc"
