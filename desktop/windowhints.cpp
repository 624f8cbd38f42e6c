#include "windowhints.h"

// lib
#include "x11atoms.h"

// Qt
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

// Std
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// X11
#include <xcb/xcb.h>

namespace desktop {

namespace {

// The Motif window manager hints: flags, functions, decorations, input
// mode, status.
enum : std::uint32_t {
    HintsFunctions = 1u << 0,
    HintsDecorations = 1u << 1,
    FunctionMove = 1u << 2,
    DecorationBorder = 1u << 1,
    DecorationTitle = 1u << 3,
};

void setTitleBarOnlyHints(QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_atom_t hints = internAtoms<1>(connection, {"_MOTIF_WM_HINTS"})[0];
    if (hints == 0)
        return;
    const std::array<std::uint32_t, 5> value{HintsFunctions | HintsDecorations, FunctionMove,
                                             DecorationBorder | DecorationTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->internalWinId()), hints,
                        hints, 32, value.size(), value.data());
}

// Qt states its own hints when it makes the native window, before it tells
// of the new window id and before the window is mapped: ours follow them.
class TitleBarOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WinIdChange && static_cast<QWidget *>(watched)->internalWinId())
            setTitleBarOnlyHints(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void requestTitleBarOnly(QWidget *window)
{
    if (window->internalWinId())
        setTitleBarOnlyHints(window);
    window->installEventFilter(new TitleBarOnly(window));
}

} // namespace desktop
