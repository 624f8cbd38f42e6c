// The editor's word that a save is done: two short lines on the free strip
// between the version and the credit line, under the buttons, for a few
// seconds; read out by screen readers as a notification when it appears.
#pragma once

// Qt
#include <QLabel>
#include <QTimer>

namespace editor {

class SaveNotice : public QLabel
{
public:
    // Where it stands in the editor's client area: clear of every control.
    static constexpr QRect Place{50, 522, 270, 32};
    static constexpr int ShownFor = 8000; // ms

    explicit SaveNotice(QWidget *window);

    // Shows the two lines, the second shortened in its middle where it is
    // too wide; the whole text is what a screen reader hears, with `facts`
    // (shown elsewhere) after the headline.
    void announce(const QString &headline, const QString &detail, const QString &facts = {});
    void withdraw();

private:
    QTimer m_hide;
};

} // namespace editor
