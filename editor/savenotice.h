// The editor's word that a save is done: two short lines on the free strip
// between the version and the credit line, under the buttons, for a few
// seconds; read out by screen readers as a notification when it appears.
#pragma once

// Qt
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

namespace savegame {
struct BackupCopy;
}

namespace editor {

class SaveNotice : public QLabel
{
    Q_DECLARE_TR_FUNCTIONS(SaveNotice)

public:
    // Where it stands in the editor's client area: clear of every control.
    static constexpr QRect Place{50, 522, 270, 32};
    // How long it stays: the interval of its child timer "SaveNoticeTime",
    // which a test may run shorter.
    static constexpr int ShownFor = 8000; // ms

    // At `place` in the window's client area, clear of its controls.
    explicit SaveNotice(QWidget *window, const QRect &place = Place);

    // Shows the two lines, the second shortened in its middle where it is
    // too wide, on one line where the place has room for one only; the
    // whole text is what a screen reader hears, with `facts` (shown
    // elsewhere) after the headline.
    void announce(const QString &headline, const QString &detail, const QString &facts = {});
    void withdraw();

    // Where the copy made of a save file before it changed went, as the
    // detail of a notice.
    [[nodiscard]] static QString copyPlace(const savegame::BackupCopy &copy);
    // The folder of a copy as the player looks for it: the one in the game
    // folder by its name, another by its path, with "~" for the home folder.
    [[nodiscard]] static QString shownFolder(const savegame::BackupCopy &copy);

private:
    QTimer m_hide;
};

} // namespace editor
