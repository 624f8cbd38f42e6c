// The character editor, the program's second window. It works on the save
// file the slot chooser names: each activation resets the member choice,
// offers one member button per party member and applies the stored
// item-editing setting; a member button fills the 42 value edits from the
// file; the save button hands the edits' numbers to the save-game library,
// which checks, copies and writes them as one transaction.
// Between actions the window keeps only what it last showed of the member,
// to tell the player's changes from what the game wrote meanwhile.
#pragma once

// lib
#include "inifile.h"
#include "memberfile.h"
#include "savebackups.h"
#include "savelayout.h"
#include "ui_charactereditor.h"

// Qt
#include <QStringList>
#include <QWidget>

// Std
#include <array>
#include <cstdint>
#include <optional>

class QLineEdit;
class QRadioButton;

namespace editor {

class MemberAnnouncement;
class SaveNotice;
class SaveStatus;

class CharacterEditor : public QWidget, private Ui::CharacterEditor
{
    Q_OBJECT

public:
    // The item-editing mode when no usable setting is stored: neither
    // locked (0) nor unlocked (1), so activation leaves the box alone.
    static constexpr std::int32_t ItemEditModeUnset = 55;

    // Saves copy each file first into the run's `backups`, which outlive
    // the window.
    explicit CharacterEditor(savegame::SaveBackups &backups, QWidget *parent = nullptr);

    // The save file to work on, relative to the current directory; set by
    // the slot chooser before it shows the window.
    void setSaveFileName(const QString &name) { m_saveFileName = name; }

    // The slot chooser puts the save's catalog name here.
    void setCatalogName(const QString &name);

    [[nodiscard]] static QString aboutText();

    // The name the window gives the field of the named edit, in the run's
    // language: its label's text, or the hint of an item edit, which has no
    // label.
    [[nodiscard]] QString fieldLabel(std::string_view edit) const;

    // The window's activation: clears the member choice, offers the party's
    // member buttons, applies the stored setting and hands out the hints.
    void prepareOnActivation();
    void showMember(savegame::MemberIndex member);
    // What a save did: whether it wrote a byte, and what the player should
    // know of it: the other program's changes it kept or replaced, the
    // numbers that did not fit.
    struct SaveReport
    {
        bool written = false;
        QStringList facts;
    };
    // Writes the fields the player changed since the member was shown or
    // last saved, then shows what the file holds.
    SaveReport saveMember(savegame::MemberIndex member);

    // A copy was put back into the slot file `name`: where the window shows
    // a member of that file, it shows that member anew and says that the
    // values shown were replaced.
    void showRestored(const QString &name);
    // The slot names stand for the files of another game folder now: the
    // window closes, storing nothing.
    void gameFolderChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The member as last shown or saved: what each edit showed then and
    // what the file held, so that a save knows what the player changed and
    // what another program did.
    struct Shown
    {
        QString file;
        savegame::MemberIndex member = 0;
        std::array<QString, savegame::SaveLayout.size()> texts;
        savegame::MemberFields values;
    };

    void saveSelectedMember();
    void announceSaved(const SaveReport &report);
    // The window's notice of saves and restores, made when first needed.
    [[nodiscard]] SaveNotice &notice();
    void rememberShown(savegame::MemberIndex member, const savegame::MemberFields &fields);
    void showFields(const savegame::MemberFields &fields);
    // Beside the layout: the fields not saved yet, else what the last save
    // had to tell.
    void updateStatus();
    void storeSettingAndClose();
    void showAbout();
    void guardItemFields();

    // Whether the player changed the edit since `shown`; every edit where
    // nothing was shown.
    [[nodiscard]] bool changedSince(const Shown *shown, std::string_view edit) const;
    // What the save of `shown`, or of every field where nothing was shown,
    // met: another program's changes kept or replaced, typed numbers cut.
    [[nodiscard]] QStringList saveFacts(const Shown *shown, const savegame::WrittenMember &written,
                                        const std::array<std::int32_t, savegame::SaveLayout.size()> &typed) const;

    [[nodiscard]] QLineEdit *editOf(std::string_view name) const;
    [[nodiscard]] std::array<QRadioButton *, savegame::MemberCount> memberButtons() const;
    void setItemFieldsEnabled(bool enabled);
    [[nodiscard]] std::string saveFilePath() const;

    QString m_saveFileName;
    // One edit per layout row, in the layout's order (none for HeroId).
    std::array<QLineEdit *, savegame::SaveLayout.size()> m_edits{};
    // The stored item-editing setting, as the last activation read it.
    std::int32_t m_itemEditMode = 0;
    // The settings file, opened by an activation and released by closing.
    std::optional<settings::IniFile> m_settings;
    // The slot files this run has copied before writing to them.
    savegame::SaveBackups &m_backups;
    // Made by the first save that succeeds; a child of the window.
    SaveNotice *m_saveNotice = nullptr;

    std::optional<Shown> m_shown;
    bool m_filling = false;
    QStringList m_saveFacts;
    SaveStatus *m_status = nullptr;
    // Tells a screen reader the member's name as a member is shown.
    MemberAnnouncement *m_memberAnnouncement = nullptr;
    // The edit whose text the save being made refused.
    QLineEdit *m_refused = nullptr;
};

} // namespace editor
