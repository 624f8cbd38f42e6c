#include "programwindows.h"

// lib
#include "activation.h"
#include "handlers.h"

// Qt
#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace app {

namespace {

// The slot chooser's last paint on the way up is the one that shows it as
// the active window. The display server and the window manager still need
// the processor to put it on the screen, so the editor waits a little
// longer; no user gets a slot clicked that fast, and a click that comes
// sooner builds the editor itself.
constexpr int AfterActivePaintMs = 150;
// For a slot chooser that the window system does not make active.
constexpr int AfterFirstPaintMs = 500;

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

} // namespace

ProgramWindows::ProgramWindows()
    : m_chooser([this]() -> editor::CharacterEditor & { return editor(); })
{
    m_prepareEditor.setSingleShot(true);
    connect(&m_prepareEditor, &QTimer::timeout, this, [this] { platform::runHandler([this] { prepareEditor(); }); });
    m_chooser.installEventFilter(this);
}

ProgramWindows::~ProgramWindows() = default;

QIcon ProgramWindows::icon()
{
    QIcon icon;
    for (int size : WindowIconSizes) {
        // Read as what it is: guessing the format would load every image
        // format plugin (and the libraries behind them) to ask each one.
        QImageReader reader(QStringLiteral(":/icon/%1x%1/apps/velmora.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

void ProgramWindows::showSlotChooser()
{
    platform::WindowActivation::instance().showWindow(&m_chooser);
}

editor::CharacterEditor &ProgramWindows::editor()
{
    if (!m_editor) {
        m_chooser.removeEventFilter(this);
        m_prepareEditor.stop();
        m_editor = std::make_unique<editor::CharacterEditor>();
        // Only the slot chooser's closing ends the program.
        m_editor->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return *m_editor;
}

void ProgramWindows::prepareEditor()
{
    editor::CharacterEditor &window = editor();
    // Laying out each text loads its font for each script it uses, which
    // the editor's first showing would otherwise do.
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        const QString text = textOf(control);
        if (!text.isEmpty())
            (void)QFontMetrics(control->font()).horizontalAdvance(text);
    }
}

bool ProgramWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_chooser && event->type() == QEvent::Paint) {
        if (m_chooser.isActiveWindow()) {
            m_chooser.removeEventFilter(this);
            m_prepareEditor.start(AfterActivePaintMs);
        } else if (!m_prepareEditor.isActive()) {
            m_prepareEditor.start(AfterFirstPaintMs);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
