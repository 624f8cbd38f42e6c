// The slot chooser, the program's main window. Each activation enables the
// button of every slot whose file opens for reading and writing; a slot
// button hands that file to the editor, shows the editor (whose own
// activation runs inside that showing) and then puts the slot's catalog
// name into the editor's title line.
#pragma once

// lib
#include "saveslots.h"
#include "ui_slotchooser.h"

// Qt
#include <QWidget>

// Std
#include <array>
#include <functional>

namespace editor {
class CharacterEditor;
}

namespace app {

class SlotChooser : public QWidget, private Ui::SlotChooser
{
    Q_OBJECT

public:
    // Where the slot buttons find the editor; it may build the editor when
    // first asked.
    using EditorSource = std::function<editor::CharacterEditor &()>;

    explicit SlotChooser(editor::CharacterEditor &editor, QWidget *parent = nullptr);
    explicit SlotChooser(EditorSource editor, QWidget *parent = nullptr);

    // The window's activation.
    void enableAvailableSlots();

    [[nodiscard]] std::array<QPushButton *, savegame::SlotCount> slotButtons() const;

private:
    void openSlot(savegame::SaveSlot slot);

    EditorSource m_editor;
};

} // namespace app
