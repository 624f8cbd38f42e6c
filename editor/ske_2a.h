// The character editor, Form2. It works on the save file the slot chooser
// named in SaveFileName: each activation resets the member choice, offers
// one member button per party member and applies the stored item-editing
// setting; a member button fills the 42 value edits from the file; the save
// button checks every edit's text and then writes them back. Nothing read
// from the file is kept between actions: the edits are the only copy.
#pragma once

// lib
#include "inifile.h"
#include "savelayout.h"
#include "ui_ske_2a.h"

// Qt
#include <QWidget>

// Std
#include <array>
#include <cstdint>
#include <optional>

class QLineEdit;
class QRadioButton;

class TForm2 : public QWidget, private Ui::TForm2
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

    // Set by the slot chooser before it shows the window; relative to the
    // current directory.
    QString SaveFileName;

    // The slot chooser puts the save's catalog name here.
    void SetCatalogName(const QString &name);

    // Held for the whole run: the stored item-editing setting.
    [[nodiscard]] std::int32_t itemEditMode() const noexcept { return ItemEditMode; }
    [[nodiscard]] bool hasEditorSettings() const noexcept { return EditorSettings.has_value(); }

    [[nodiscard]] static QString AboutText();
    static const QString ItemWarningText;

    void FormActivate();
    void ShowMember(savegame::MemberIndex member);
    void SaveMember(savegame::MemberIndex member);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void button1click();
    void button2click();
    void button3click();
    void checkbox1check();

    [[nodiscard]] QLineEdit *editOf(std::string_view name) const;
    [[nodiscard]] std::array<QRadioButton *, savegame::MemberCount> memberButtons() const;
    void setItemFieldsEnabled(bool enabled);
    [[nodiscard]] std::string saveFilePath() const;

    // One edit per layout row, in the layout's order (none for HeroId).
    std::array<QLineEdit *, savegame::SaveLayout.size()> m_edits{};
    std::int32_t ItemEditMode = 0;
    std::optional<platform::IniFile> EditorSettings;
};
