#include "slotchooser.h"

// lib
#include "activation.h"
#include "appinfo.h"
#include "charactereditor.h"
#include "handlers.h"
#include "keyboard.h"
#include "messagebox.h"
#include "uistyle.h"
#include "windowplacement.h"

// Qt
#include <QStringDecoder>

namespace app {

using platform::asHandler;

SlotChooser::SlotChooser(editor::CharacterEditor &editor, QWidget *parent)
    : SlotChooser([&editor]() -> editor::CharacterEditor & { return editor; }, parent)
{
}

SlotChooser::SlotChooser(EditorSource editor, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_editor(std::move(editor))
{
    setupUi(this);
    setWindowTitle(QString::fromLatin1(platform::AppTitle));
    platform::applyLayoutStyles(this);
    // The window's texts are fixed, and each of their glyphs is in the font
    // itself: no font is merged in, so none is looked up for merging.
    QFont unmerged = font();
    unmerged.setStyleStrategy(QFont::NoFontMerging);
    setFont(unmerged);
    platform::pressFocusedButtonOnEnter(this);
    move(172, 95);
    platform::keepOnScreen(this);

    const auto buttons = slotButtons();
    for (savegame::SaveSlot slot = 0; slot < savegame::SlotCount; ++slot)
        connect(buttons[static_cast<std::size_t>(slot)], &QPushButton::clicked, this,
                asHandler([this, slot] { openSlot(slot); }));

    platform::WindowActivation::instance().addWindow(this, platform::asHandler([this] { enableAvailableSlots(); }));
}

std::array<QPushButton *, savegame::SlotCount> SlotChooser::slotButtons() const
{
    return {Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9, Button10, Button11};
}

void SlotChooser::enableAvailableSlots()
{
    const auto buttons = slotButtons();
    // Only ever enables: a slot that goes away keeps its button.
    for (savegame::SaveSlot slot = 0; slot < savegame::SlotCount; ++slot) {
        if (savegame::ProbeSlot(slot))
            buttons[static_cast<std::size_t>(slot)]->setEnabled(true);
    }
}

void SlotChooser::openSlot(savegame::SaveSlot slot)
{
    editor::CharacterEditor &editor = m_editor();
    editor.setSaveFileName(QString::fromStdString(savegame::SlotFileName(slot)));
    // The editor's activation runs in here and reports its own errors; the
    // catalog name is read whatever it did.
    platform::WindowActivation::instance().showWindow(&editor);
    const std::string name = savegame::ReadCatalogName(slot);
    QStringDecoder decode("windows-1251");
    editor.setCatalogName(decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size()))));
}

} // namespace app

// Compiled here rather than in a unit of its own that would parse the
// widget headers again.
#include "moc_slotchooser.cpp"
