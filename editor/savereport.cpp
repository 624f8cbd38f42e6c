// The editor's words on its saves: what a save met, and what is not saved
// yet, beside the layout and on the save button.

#include "charactereditor.h"

// lib
#include "savestatus.h"

namespace editor {

using namespace savegame;

bool CharacterEditor::changedSince(const Shown *shown, std::string_view edit) const
{
    return !shown || editOf(edit)->text() != shown->texts[rowOfEdit(edit)];
}

QStringList CharacterEditor::saveFacts(const Shown *shown, const WrittenMember &written,
                                       const std::array<std::int32_t, SaveLayout.size()> &typed) const
{
    QStringList kept;
    QStringList replaced;
    QStringList cut;
    // In the order the window shows them.
    for (std::string_view edit : FillOrder) {
        const std::size_t row = rowOfEdit(edit);
        const bool mine = changedSince(shown, edit);
        if (shown && written.found.values[row] != shown->values.values[row]) {
            if (!mine)
                kept << fieldLabel(edit);
            else if (written.stored.values[row] != written.found.values[row])
                replaced << fieldLabel(edit);
        }
        if (mine && typed[row] != std::int32_t{written.stored.values[row]})
            cut << tr("%1: %2 не помещается, записано %3")
                       .arg(fieldLabel(edit), editOf(edit)->text().trimmed())
                       .arg(written.stored.values[row]);
    }
    QStringList facts;
    if (!kept.isEmpty())
        facts << tr("Оставлено записанное другой программой: %1").arg(kept.join(QStringLiteral(", ")));
    if (!replaced.isEmpty())
        facts << tr("Заменено записанное другой программой: %1").arg(replaced.join(QStringLiteral(", ")));
    facts << cut;
    return facts;
}

void CharacterEditor::updateStatus()
{
    if (m_filling)
        return;
    QStringList unsaved;
    if (m_shown) {
        for (std::string_view edit : FillOrder) {
            if (changedSince(&*m_shown, edit))
                unsaved << fieldLabel(edit);
        }
    }
    const QString notSaved
        = unsaved.isEmpty() ? QString() : tr("Не сохранено: %1").arg(unsaved.join(QStringLiteral(", ")));
    // Heard when the player comes to the save button, not at every key.
    if (Button1->accessibleDescription() != notSaved)
        Button1->setAccessibleDescription(notSaved);

    const QString full = unsaved.isEmpty() ? m_saveFacts.join(QLatin1Char('\n')) : notSaved;
    // Made when there is first something to say, as the save's notice is.
    if (!m_status) {
        if (full.isEmpty())
            return;
        m_status = new SaveStatus(this);
        m_status->show();
    }
    m_status->say(full);
}

} // namespace editor
