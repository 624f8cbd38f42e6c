#include "charactereditor.h"

// lib
#include "accessiblewindows.h"
#include "activation.h"
#include "appinfo.h"
#include "fieldvalue.h"
#include "fileaccess.h"
#include "handlers.h"
#include "keyboard.h"
#include "memberannouncement.h"
#include "memberfile.h"
#include "messagebox.h"
#include "paths.h"
#include "savenotice.h"
#include "savestatus.h"
#include "sound.h"
#include "uistyle.h"
#include "userfolders.h"
#include "windowhints.h"
#include "windowplacement.h"

// Qt
#include <QCloseEvent>
#include <QDir>
#include <QFile>

// Std
#include <algorithm>

namespace editor {

using feedback::asHandler;
using namespace savegame;

namespace {

// The item-editing setting in the settings file: 1 unlocked, 0 locked.
constexpr std::string_view SettingSection = "param";
constexpr std::string_view SettingKey = "cb1";

} // namespace

CharacterEditor::CharacterEditor(SaveBackups &backups, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_backups(backups)
{
    setupUi(this);
    setWindowTitle(QString::fromLatin1(feedback::AppTitle));
    look::applyLayoutStyles(this);
    desktop::describeEditsByLabelHints(this);
    desktop::pressFocusedButtonOnEnter(this);
    move(299, 134);
    desktop::keepOnScreen(this);
    // A title and no buttons, also where the window manager draws by the
    // decorations hint.
    desktop::requestTitleBarOnly(this);

    for (std::size_t i = 0; i < SaveLayout.size(); ++i) {
        if (!SaveLayout[i].edit.empty())
            m_edits[i] = findChild<QLineEdit *>(QString::fromLatin1(SaveLayout[i].edit));
    }

    for (QLineEdit *edit : m_edits) {
        if (edit)
            connect(edit, &QLineEdit::textChanged, this, [this] { updateStatus(); });
    }

    const auto members = memberButtons();
    desktop::followCheckForTabStop({members.begin(), members.end()});
    for (int k = 0; k < MemberCount; ++k) {
        // Only a change from unchecked to checked shows a member; the
        // program itself only ever unchecks these buttons.
        connect(members[static_cast<std::size_t>(k)], &QRadioButton::toggled, this, asHandler([this, k](bool checked) {
                    if (checked)
                        showMember(k);
                }));
    }
    connect(Button1, &QPushButton::clicked, this, asHandler([this] { saveSelectedMember(); }));
    connect(Button2, &QPushButton::clicked, this, asHandler([this] { storeSettingAndClose(); }));
    connect(Button3, &QPushButton::clicked, this, asHandler([this] { showAbout(); }));
    // toggled also follows changes made from code, as the handler must.
    connect(CheckBox1, &QCheckBox::toggled, this, asHandler([this] { guardItemFields(); }));

    desktop::WindowActivation::instance().addWindow(this, asHandler([this] { prepareOnActivation(); }));
}

void CharacterEditor::setCatalogName(const QString &name)
{
    Label42->setText(name);
}

void CharacterEditor::closeEvent(QCloseEvent *event)
{
    // No close button: only "ЗАКРЫТЬ" hides the editor.
    event->ignore();
}

QLineEdit *CharacterEditor::editOf(std::string_view name) const
{
    for (std::size_t i = 0; i < SaveLayout.size(); ++i) {
        if (SaveLayout[i].edit == name)
            return m_edits[i];
    }
    throw std::out_of_range("no edit of that name");
}

QString CharacterEditor::fieldLabel(std::string_view edit) const
{
    const QLineEdit *field = editOf(edit);
    for (const QLabel *label : findChildren<QLabel *>()) {
        if (label->buddy() == field)
            return label->text().remove(QLatin1Char('&'));
    }
    return field->accessibleName();
}

std::array<QRadioButton *, MemberCount> CharacterEditor::memberButtons() const
{
    return {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6};
}

void CharacterEditor::setItemFieldsEnabled(bool enabled)
{
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit35, Edit36})
        edit->setEnabled(enabled);
}

std::string CharacterEditor::saveFilePath() const
{
    return QFile::encodeName(m_saveFileName).toStdString();
}

void CharacterEditor::prepareOnActivation()
{
    // A save's notice belongs to the save file and the moment it was made.
    if (m_saveNotice)
        m_saveNotice->withdraw();
    m_saveFacts.clear();
    updateStatus();
    Label10->setText(QString());
    if (m_memberAnnouncement)
        m_memberAnnouncement->hide();

    for (QRadioButton *button : memberButtons()) {
        // An exclusive button cannot be unchecked on its own.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
        button->setAccessibleDescription(QString());
    }

    const std::uint8_t partySize = readPartySize(saveFilePath());

    if (partySize >= 1 && partySize <= MemberCount) {
        const auto members = memberButtons();
        for (int k = 0; k < MemberCount; ++k)
            members[static_cast<std::size_t>(k)]->setEnabled(k < partySize);
    }

    m_settings.emplace(settings::settingsFilePath());
    m_itemEditMode = m_settings->readInteger(SettingSection, SettingKey, ItemEditModeUnset);

    if (m_itemEditMode == 1) {
        CheckBox1->setChecked(true);
        setItemFieldsEnabled(true);
    } else if (m_itemEditMode == 0) {
        CheckBox1->setChecked(false);
        setItemFieldsEnabled(false);
    }

    Button2->setFocus();

    Button1->setToolTip(tr("сохранить"));
    Button2->setToolTip(tr("закрыть"));
    Button3->setToolTip(tr("о программе"));
    Label1->setToolTip(tr("уровень"));
    Edit1->setToolTip(tr("первое оружие"));
    Edit2->setToolTip(tr("доспех"));
    Edit3->setToolTip(tr("второе оружие"));
    Edit35->setToolTip(tr("левая ячейка быстрого доступа"));
    Edit36->setToolTip(tr("правая ячейка быстрого доступа"));
}

void CharacterEditor::showMember(MemberIndex member)
{
    const MemberFields fields = readMember(saveFilePath(), member);

    showFields(fields);

    if (member == 0) {
        if (const auto name = HeroName(*fields.heroId))
            Label10->setText(QString::fromUtf8(name->data(), static_cast<qsizetype>(name->size())));
    } else {
        Label10->setText(memberButtons()[static_cast<std::size_t>(member)]->text());
    }
    m_saveFacts.clear();
    rememberShown(member, fields);
    // Heard with the selection: who is shown now, and again whenever the
    // member button takes the focus.
    for (QRadioButton *button : memberButtons())
        button->setAccessibleDescription(button->isChecked() ? Label10->text() : QString());
    if (!Label10->text().isEmpty()) {
        if (!m_memberAnnouncement)
            m_memberAnnouncement = new MemberAnnouncement(this, Label10->geometry());
        m_memberAnnouncement->announce(Label10->text());
    }
}

void CharacterEditor::showFields(const MemberFields &fields)
{
    m_filling = true;
    for (std::string_view name : FillOrder)
        editOf(name)->setText(QString::number(fields.valueOf(name)));
    m_filling = false;
}

void CharacterEditor::rememberShown(MemberIndex member, const MemberFields &fields)
{
    Shown shown{m_saveFileName, member, {}, fields};
    for (std::size_t i = 0; i < SaveLayout.size(); ++i) {
        if (m_edits[i])
            shown.texts[i] = m_edits[i]->text();
    }
    m_shown = std::move(shown);
    updateStatus();
}

CharacterEditor::SaveReport CharacterEditor::saveMember(MemberIndex member)
{
    // What was shown belongs to this member of this file only; without it
    // every edit counts as changed.
    const Shown *shown = m_shown && m_shown->file == m_saveFileName && m_shown->member == member ? &*m_shown : nullptr;
    std::array<std::int32_t, SaveLayout.size()> typed{};
    const WrittenMember written = writeChangedFields(
        saveFilePath(), member,
        [&](std::string_view edit) {
            QLineEdit *source = editOf(edit);
            try {
                return typed[rowOfEdit(edit)] = parseFieldValue(source->text().toStdString());
            } catch (const ConversionError &) {
                m_refused = source;
                throw;
            }
        },
        [&](std::string_view edit) { return changedSince(shown, edit); }, m_backups);

    const QStringList facts = saveFacts(shown, written, typed);

    // The screen shows what the file holds, as a display of the member would.
    showFields(written.stored);
    m_saveFacts = facts;
    rememberShown(member, written.stored);
    return {written.outcome == SaveOutcome::Written, facts};
}

void CharacterEditor::showRestored(const QString &name)
{
    if (!isVisible() || name != m_saveFileName)
        return;
    const auto members = memberButtons();
    const auto shown = std::find_if(members.begin(), members.end(), [](QRadioButton *b) { return b->isChecked(); });
    if (shown == members.end())
        return;
    // The member as the copy holds it, in place of what was shown or typed;
    // the window is not activated, so the selection and the setting stay.
    showMember(static_cast<MemberIndex>(shown - members.begin()));
    m_saveFacts = QStringList{tr("Показанные значения заменены значениями восстановленной копии.")};
    updateStatus();
    notice().announce(tr("Восстановлено."), m_saveFacts.constFirst());
}

void CharacterEditor::gameFolderChanged()
{
    // The same slot names stand for other files now.
    m_shown.reset();
    updateStatus();
    if (isVisible())
        desktop::WindowActivation::instance().hideWindow(this);
}

void CharacterEditor::saveSelectedMember()
{
    // What an earlier save said must not stand beside this one's error.
    if (m_saveNotice)
        m_saveNotice->withdraw();
    const auto members = memberButtons();
    SaveReport report;
    for (int k = 0; k < MemberCount; ++k) {
        if (!members[static_cast<std::size_t>(k)]->isChecked())
            continue;
        m_refused = nullptr;
        try {
            report = saveMember(k);
        } catch (const ConversionError &error) {
            // The box closes onto the edit that holds the refused text.
            feedback::reportHandlerError(error);
            if (m_refused)
                m_refused->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    for (QRadioButton *button : members) {
        if (button->isChecked()) {
            announceSaved(report);
            feedback::playWaveResource(QStringLiteral("mywave"));
            return;
        }
    }
    feedback::showMessage(tr("Выберите персонажа!"), this);
}

SaveNotice &CharacterEditor::notice()
{
    if (!m_saveNotice)
        m_saveNotice = new SaveNotice(this);
    return *m_saveNotice;
}

void CharacterEditor::announceSaved(const SaveReport &report)
{
    // A save that changes no byte writes nothing and copies nothing; the
    // run's copy under the slot's name may be of a file since replaced.
    const std::optional<BackupCopy> copy = report.written ? m_backups.copyOf(saveFilePath()) : std::nullopt;
    const QStringList &facts = report.facts;
    // The facts stand beside the layout; the notice speaks them too.
    notice().announce(tr("Сохранено."), copy ? SaveNotice::copyPlace(*copy) : tr("Изменений не было."),
                      facts.isEmpty() ? QString() : facts.join(QStringLiteral(". ")) + QLatin1Char('.'));
}

void CharacterEditor::guardItemFields()
{
    feedback::Answer answer = feedback::Answer::None;
    if (m_itemEditMode == 0 && CheckBox1->isChecked())
        answer = feedback::askWarning(tr("Некорректное изменение этих параметров может привести к неприятным "
                                         "последствиям, подробности в readme.txt. Продолжить?"),
                                      this);

    if (answer == feedback::Answer::Yes) {
        CheckBox1->setChecked(true);
        setItemFieldsEnabled(true);
    } else if (answer == feedback::Answer::No) {
        CheckBox1->setChecked(false); // runs this handler again, nested; it changes nothing
        setItemFieldsEnabled(false);
    }

    if (m_itemEditMode == 1 && !CheckBox1->isChecked())
        setItemFieldsEnabled(false);
}

void CharacterEditor::storeSettingAndClose()
{
    // Without an activation since the last close (its read of the save file
    // failed) there is no handle: open the settings path for this write.
    if (!m_settings)
        m_settings.emplace(settings::settingsFilePath());
    m_settings->writeInteger(SettingSection, SettingKey, CheckBox1->isChecked() ? 1 : 0);
    m_settings.reset();
    desktop::WindowActivation::instance().hideWindow(this);
}

QString CharacterEditor::aboutText()
{
    // The heading is centred by its blanks: 32 either side of the layout's
    // own, in a line of 75 characters.
    const QString heading = tr("О ПРОГРАММЕ");
    const QString blanks(std::max<qsizetype>(0, (75 - heading.size()) / 2), QLatin1Char(' '));
    const QStringList lines{
        blanks + heading + blanks,
        QStringLiteral(" "),
        tr("%1 %2, редактор сохранённых игр")
            .arg(QLatin1String(feedback::AppTitle), QLatin1String(feedback::AppVersion)),
        tr("Страница проекта: https://velmora.example.org"),
        tr("Почта: velmora@example.org"),
        tr("Исходный код открыт, распространяется свободно"),
        QStringLiteral(" "),
        tr("ПС Предложения и замечания по работе программы"),
        tr("присылайте на e-mail."),
    };
    return lines.join(QLatin1Char('\r'));
}

void CharacterEditor::showAbout()
{
    feedback::beep(3000, 100);
    feedback::showMessage(aboutText(), this);
}

} // namespace editor

// Compiled here rather than in a unit of its own that would parse the
// widget headers again.
#include "moc_charactereditor.cpp"
