#include "programwindows.h"

// lib
#include "activation.h"
#include "handlers.h"

// Qt
#include <QEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

namespace {

// How long after its first paint the slot chooser may wait for the window
// system to make it active before the editor is built all the same.
constexpr int ActivationWaitMs = 500;

} // namespace

ProgramWindows::ProgramWindows()
    : m_chooser([this]() -> CharacterEditor & { return editor(); })
{
    m_notActivated.setSingleShot(true);
    m_notActivated.setInterval(ActivationWaitMs);
    connect(&m_notActivated, &QTimer::timeout, this, &ProgramWindows::buildEditorSoon);
    m_chooser.installEventFilter(this);
}

ProgramWindows::~ProgramWindows() = default;

QIcon ProgramWindows::icon()
{
    // Read as what it is: guessing the format would load every image
    // format plugin (and the libraries behind them) to ask each one.
    QImageReader reader(QStringLiteral(":/velmora.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

void ProgramWindows::showSlotChooser()
{
    platform::WindowActivation::instance().showWindow(&m_chooser);
}

CharacterEditor &ProgramWindows::editor()
{
    if (!m_editor) {
        m_editor = std::make_unique<CharacterEditor>();
        // Only the slot chooser's closing ends the program.
        m_editor->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return *m_editor;
}

void ProgramWindows::buildEditorSoon()
{
    m_chooser.removeEventFilter(this);
    m_notActivated.stop();
    // Runs once the paint under way has been handed over; the round trip
    // lets it reach the display before the editor takes the thread.
    QTimer::singleShot(0, this, [this] {
        QGuiApplication::sync();
        platform::RunHandler([this] { (void)editor(); });
    });
}

bool ProgramWindows::eventFilter(QObject *watched, QEvent *event)
{
    // The window system's activation comes after the first paint and
    // paints the focused button again; that paint is the last one.
    if (watched == &m_chooser && event->type() == QEvent::Paint) {
        if (m_chooser.isActiveWindow())
            buildEditorSoon();
        else if (!m_notActivated.isActive())
            m_notActivated.start();
    }
    return QObject::eventFilter(watched, event);
}
