// The program's two windows: the slot chooser, the main window, and the
// character editor, hidden until a slot is chosen. The editor is built, and
// its texts laid out once, when the player first points at a slot button or
// presses a key on one: a program left alone at its first window holds no
// editor (1.4 MB), and the click that follows finds the editor ready. A
// click that comes sooner builds it then. To the user both windows live
// from start-up to the end.
#pragma once

// lib
#include "charactereditor.h"
#include "savebackups.h"
#include "slotchooser.h"

// Qt
#include <QIcon>
#include <QObject>
#include <QTimer>

// Std
#include <memory>

namespace app {

class ProgramWindows : public QObject
{
public:
    ProgramWindows();
    ~ProgramWindows() override;

    // The program's icon, for every window.
    [[nodiscard]] static QIcon icon();

    // Shows the slot chooser; its activation runs before this returns.
    void showSlotChooser();

    [[nodiscard]] SlotChooser &slotChooser() { return m_chooser; }
    [[nodiscard]] editor::CharacterEditor &editor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepareEditor();

    // The copies this run made, for both windows: declared first, so that
    // it outlives them.
    savegame::SaveBackups m_backups;
    // Declared before the slot chooser, so that it outlives it, which uses it.
    std::unique_ptr<editor::CharacterEditor> m_editor;
    SlotChooser m_chooser;
    QTimer m_prepareEditor;
};

} // namespace app
