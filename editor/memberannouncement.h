// Where the member's name is told to a screen reader as a member is shown,
// with the selection: a notification over the name that draws nothing
// itself and lets every click through.
#pragma once

// Qt
#include <QWidget>

namespace editor {

class MemberAnnouncement : public QWidget
{
public:
    // Over `place`, where the window shows the name.
    MemberAnnouncement(QWidget *window, const QRect &place);

    // Tells the name, again where it is the one told last.
    void announce(const QString &name);
};

} // namespace editor
