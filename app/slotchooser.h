// The slot chooser, the program's main window. Each activation enables the
// button of every slot whose file opens for reading and writing, and hints
// at each the save's catalog name and time; a slot button hands that file
// to the editor, shows the editor (whose own activation runs inside that
// showing) and then puts the slot's catalog name into the editor's title
// line. A slot button's context menu puts a copy of its file back; the
// window's, and every slot button's, chooses another game folder.
#pragma once

// lib
#include "saveslots.h"
#include "ui_slotchooser.h"

// Qt
#include <QWidget>

// Std
#include <array>
#include <ctime>
#include <functional>
#include <optional>

namespace savegame {
class SaveBackups;
}

namespace editor {
class CharacterEditor;
class SaveNotice;
} // namespace editor

namespace app {

class SlotChooser : public QWidget, private Ui::SlotChooser
{
    Q_OBJECT

public:
    // Where the slot buttons find the editor; it may build the editor when
    // first asked.
    using EditorSource = std::function<editor::CharacterEditor &()>;

    // A restore or another game folder has the run's `backups`, which
    // outlive the window, copy a file again before its next save.
    SlotChooser(savegame::SaveBackups &backups, editor::CharacterEditor &editor, QWidget *parent = nullptr);
    SlotChooser(savegame::SaveBackups &backups, EditorSource editor, QWidget *parent = nullptr);

    // The window's activation.
    void enableAvailableSlots();

    [[nodiscard]] std::array<QPushButton *, savegame::SlotCount> slotButtons() const;

    // The context menu's items, where the menu offers them.
    void restoreSlot(savegame::SaveSlot slot);
    void chooseGameFolder();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openSlot(savegame::SaveSlot slot);
    // The menu of the slot, or of the window when none, at `where` on the
    // screen; opened by a key, its first item it offers is the current one.
    void showContextMenu(std::optional<savegame::SaveSlot> slot, const QPoint &where, bool byKey = false);
    [[nodiscard]] std::optional<savegame::SaveSlot> slotOf(const QWidget *control) const;
    // Each slot's modification time where its file opened.
    void showHints(const std::array<std::optional<std::timespec>, savegame::SlotCount> &modified);

    savegame::SaveBackups &m_backups;
    EditorSource m_editor;
    // Made by the first restore; a child of the window.
    editor::SaveNotice *m_notice = nullptr;
};

} // namespace app
