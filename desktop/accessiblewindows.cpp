#include "accessiblewindows.h"

// lib
#include "fileaccess.h"

// Qt
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QWidget>

// POSIX
#include <unistd.h>

namespace desktop {

namespace {

// A screen reader reads the edit that has the focus, never the label beside
// it: the label's hint, given when the window is activated, describes the
// edit as well.
class LabelHintToBuddy : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTipChange) {
            const auto *label = static_cast<QLabel *>(watched);
            if (QWidget *buddy = label->buddy())
                buddy->setAccessibleDescription(label->toolTip());
        }
        return false;
    }
};

constexpr const char *NotificationProperty = "velmoraNotification";

class NotificationAccessible : public QAccessibleWidget
{
public:
    explicit NotificationAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Notification)
    {
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return widget()->accessibleName();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *notificationAccessible(const QString &, QObject *object)
{
    if (object->isWidgetType() && object->property(NotificationProperty).toBool())
        return new NotificationAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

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

// A bus address's value: every byte but the few it may hold as they are
// as %XX.
QByteArray escapedAddressValue(const QByteArray &value)
{
    QByteArray escaped;
    for (const char c : value) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || QByteArray("-_/.\\*").contains(c))
            escaped += c;
        else
            escaped += '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
    }
    return escaped;
}

} // namespace

void settleSessionBus()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/')) {
        const std::string bus = (runtime + "/bus").toStdString();
        const std::optional<struct stat> info = fileio::statusAt(AT_FDCWD, bus, false);
        if (info && S_ISSOCK(info->st_mode) && info->st_uid == ::geteuid()) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + escapedAddressValue(QByteArray::fromStdString(bus)));
            return;
        }
    }
    // An address of no transport: the libraries find no bus and start none.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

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

void tellAsNotification(QWidget *widget)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&notificationAccessible);
        return true;
    }();
    (void)factoryInstalled;
    widget->setProperty(NotificationProperty, true);
}

void describeEditsByLabelHints(QWidget *root)
{
    auto *hints = new LabelHintToBuddy(root);
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->buddy())
            label->installEventFilter(hints);
    }
}

} // namespace desktop
