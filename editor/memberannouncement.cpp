#include "memberannouncement.h"

// lib
#include "accessiblewindows.h"

namespace editor {

MemberAnnouncement::MemberAnnouncement(QWidget *window, const QRect &place)
    : QWidget(window)
{
    desktop::tellAsNotification(this);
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
