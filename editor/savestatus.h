// The editor's line on its save, beside the layout: the fields not saved
// yet, else what the last save had to tell. It shows as much as fits, cut
// at a word, and gives the whole text as its hint and to screen readers.
#pragma once

// Qt
#include <QLabel>

namespace editor {

class SaveStatus : public QLabel
{
public:
    // The free place under the middle group boxes, clear of every control.
    static constexpr QRect Place{128, 340, 218, 55};

    explicit SaveStatus(QWidget *window);

    void say(const QString &text);
};

} // namespace editor
