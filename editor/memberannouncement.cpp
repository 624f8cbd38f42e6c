#include "memberannouncement.h"

// Qt
#include <QAccessible>
#include <QAccessibleWidget>

namespace editor {

namespace {

class MemberAnnouncementAccessible : public QAccessibleWidget
{
public:
    explicit MemberAnnouncementAccessible(QWidget *widget)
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

QAccessibleInterface *memberAnnouncementAccessible(const QString &, QObject *object)
{
    if (auto *announcement = dynamic_cast<MemberAnnouncement *>(object))
        return new MemberAnnouncementAccessible(announcement);
    return nullptr;
}

} // namespace

MemberAnnouncement::MemberAnnouncement(QWidget *window, const QRect &place)
    : QWidget(window)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&memberAnnouncementAccessible);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName(QStringLiteral("MemberAnnouncement"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(place);
}

void MemberAnnouncement::announce(const QString &name)
{
    setAccessibleName(name);
    // Shown anew, so that a reader hears it again.
    hide();
    show();
}

} // namespace editor
