#include "programwindows.h"

// lib
#include "activation.h"
#include "handlers.h"

// Qt
#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QResource>

namespace app {

namespace {

// As resources/CMakeLists.txt makes them.
constexpr int WindowIconSizes[] = {16, 24, 32, 48, 64};

// The text a control shows, where it shows one.
QString textOf(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(control))
        return box->title();
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    return {};
}

// Laying out each text loads its font for each script it uses, which the
// window's first paint would otherwise do.
void loadFontsOf(const QWidget &window)
{
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        const QString text = textOf(control);
        if (!text.isEmpty())
            (void)QFontMetrics(control->font()).horizontalAdvance(text);
    }
}

} // namespace

ProgramWindows::ProgramWindows()
    : m_chooser(m_backups, [this]() -> editor::CharacterEditor & { return editor(); })
{
    m_prepareEditor.setSingleShot(true);
    connect(&m_prepareEditor, &QTimer::timeout, this, feedback::asHandler([this] { prepareEditor(); }));
    for (QPushButton *button : m_chooser.slotButtons())
        button->installEventFilter(this);
}

ProgramWindows::~ProgramWindows() = default;

QIcon ProgramWindows::icon()
{
    QIcon icon;
    for (int size : WindowIconSizes) {
        // Bare pixels in the format of the X icon property, stored
        // uncompressed: wrapped where they lie and kept in that format, so
        // that nothing is decoded or converted on the way to the property.
        const QResource pixels(QStringLiteral(":/icon/%1x%1/apps/velmora.argb").arg(size));
        if (pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() != 4 * qint64{size} * size)
            continue;
        const QImage image(pixels.data(), size, size, 4 * size, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    return icon;
}

void ProgramWindows::showSlotChooser()
{
    desktop::WindowActivation::instance().showWindow(&m_chooser);
}

editor::CharacterEditor &ProgramWindows::editor()
{
    if (!m_editor) {
        for (QPushButton *button : m_chooser.slotButtons())
            button->removeEventFilter(this);
        m_prepareEditor.stop();
        m_editor = std::make_unique<editor::CharacterEditor>(m_backups);
        // Only the slot chooser's closing ends the program.
        m_editor->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return *m_editor;
}

void ProgramWindows::prepareEditor()
{
    loadFontsOf(editor());
}

bool ProgramWindows::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer on a slot button, or a key pressed on one, tells that a
    // slot is about to be chosen. Built once this event has been handled.
    if ((event->type() == QEvent::Enter || event->type() == QEvent::KeyPress) && !m_prepareEditor.isActive())
        m_prepareEditor.start(0);
    return QObject::eventFilter(watched, event);
}

} // namespace app
