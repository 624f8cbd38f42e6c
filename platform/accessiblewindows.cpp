#include "accessiblewindows.h"

// Qt
#include <QAccessible>
#include <QWidget>

namespace platform {

namespace {

// Where events went before: Qt's own delivery to the screen reader, unless
// a test listens in between.
QAccessible::UpdateHandler passedTo = nullptr;

void passOnFromShownWindows(QAccessibleEvent *event)
{
    if (!reachesScreenReaders(*event))
        return;
    QAccessible::installUpdateHandler(passedTo);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&passOnFromShownWindows);
}

} // namespace

bool reachesScreenReaders(const QAccessibleEvent &event)
{
    // A table has taken its model's change before the event comes here, and
    // Qt tells a reader nothing of it: passed on, the table would take it
    // twice.
    if (event.type() == QAccessible::TableModelChanged)
        return false;
    // A control's going away or out of sight must still reach the reader,
    // which may know it from before.
    if (event.type() == QAccessible::ObjectHide || event.type() == QAccessible::ObjectDestroyed)
        return true;
    const auto *widget = qobject_cast<const QWidget *>(event.object());
    return !widget || widget->window()->isVisible();
}

void keepHiddenWindowsFromScreenReaders()
{
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(&passOnFromShownWindows);
    if (before != &passOnFromShownWindows)
        passedTo = before;
}

} // namespace platform
