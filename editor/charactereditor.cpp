#include "charactereditor.h"

// lib
#include "activation.h"
#include "appinfo.h"
#include "fieldvalue.h"
#include "fileaccess.h"
#include "handlers.h"
#include "keyboard.h"
#include "memberfile.h"
#include "messagebox.h"
#include "paths.h"
#include "savenotice.h"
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

using platform::asHandler;
using namespace savegame;

namespace {

// The item-editing setting in the settings file: 1 unlocked, 0 locked.
constexpr std::string_view SettingSection = "param";
constexpr std::string_view SettingKey = "cb1";

} // namespace

CharacterEditor::CharacterEditor(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setupUi(this);
    setWindowTitle(QString::fromLatin1(platform::AppTitle));
    platform::applyLayoutStyles(this);
    platform::pressFocusedButtonOnEnter(this);
    move(299, 134);
    platform::keepOnScreen(this);
    // A title and no buttons, also where the window manager draws by the
    // decorations hint.
    platform::requestTitleBarOnly(this);

    for (std::size_t i = 0; i < SaveLayout.size(); ++i) {
        if (!SaveLayout[i].edit.empty())
            m_edits[i] = findChild<QLineEdit *>(QString::fromLatin1(SaveLayout[i].edit));
    }

    const auto members = memberButtons();
    platform::followCheckForTabStop({members.begin(), members.end()});
    for (int k = 0; k < MemberCount; ++k) {
        // Only a change from unchecked to checked shows a member; the
        // program itself only ever unchecks these buttons.
        connect(members[static_cast<std::size_t>(k)], &QRadioButton::toggled, this, [this, k](bool checked) {
            if (checked)
                platform::runHandler([this, k] { showMember(k); });
        });
    }
    connect(Button1, &QPushButton::clicked, this, asHandler([this] { saveSelectedMember(); }));
    connect(Button2, &QPushButton::clicked, this, asHandler([this] { storeSettingAndClose(); }));
    connect(Button3, &QPushButton::clicked, this, asHandler([this] { showAbout(); }));
    // toggled also follows changes made from code, as the handler must.
    connect(CheckBox1, &QCheckBox::toggled, this, asHandler([this] { guardItemFields(); }));

    platform::WindowActivation::instance().addWindow(this, asHandler([this] { prepareOnActivation(); }));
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
    Label10->setText(QString());

    for (QRadioButton *button : memberButtons()) {
        // An exclusive button cannot be unchecked on its own.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }

    const std::uint8_t partySize = readPartySize(saveFilePath());

    if (partySize >= 1 && partySize <= MemberCount) {
        const auto members = memberButtons();
        for (int k = 0; k < MemberCount; ++k)
            members[static_cast<std::size_t>(k)]->setEnabled(k < partySize);
    }

    m_settings.emplace(platform::settingsFilePath());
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

    for (std::string_view name : FillOrder)
        editOf(name)->setText(QString::number(fields.valueOf(name)));

    if (member == 0) {
        if (const auto name = HeroName(*fields.heroId))
            Label10->setText(QString::fromUtf8(name->data(), static_cast<qsizetype>(name->size())));
    } else {
        Label10->setText(memberButtons()[static_cast<std::size_t>(member)]->text());
    }
}

void CharacterEditor::saveMember(MemberIndex member)
{
    (void)writeMember(
        saveFilePath(), member,
        [this](std::string_view edit) { return ParseFieldValue(editOf(edit)->text().toStdString()); }, m_backups);
}

void CharacterEditor::slotFileRestored(const QString &name)
{
    m_backups.forget(QFile::encodeName(name).toStdString());
    if (!isVisible() || name != m_saveFileName)
        return;
    const auto members = memberButtons();
    const auto shown = std::find_if(members.begin(), members.end(), [](QRadioButton *b) { return b->isChecked(); });
    prepareOnActivation();
    if (shown != members.end() && (*shown)->isEnabled())
        (*shown)->setChecked(true);
}

void CharacterEditor::gameFolderChanged()
{
    m_backups.forgetAll();
    if (isVisible())
        platform::WindowActivation::instance().hideWindow(this);
}

void CharacterEditor::saveSelectedMember()
{
    // What an earlier save said must not stand beside this one's error.
    if (m_saveNotice)
        m_saveNotice->withdraw();
    const auto members = memberButtons();
    for (int k = 0; k < MemberCount; ++k) {
        if (members[static_cast<std::size_t>(k)]->isChecked())
            saveMember(k);
    }
    for (QRadioButton *button : members) {
        if (button->isChecked()) {
            announceSaved();
            platform::PlayWaveResource(QStringLiteral("mywave"));
            return;
        }
    }
    platform::showMessage(tr("Выберите персонажа!"), this);
}

void CharacterEditor::announceSaved()
{
    if (!m_saveNotice)
        m_saveNotice = new SaveNotice(this);
    // A save that changes no byte writes nothing and copies nothing.
    const std::optional<std::string> copy = m_backups.copyOf(saveFilePath());
    m_saveNotice->announce(tr("Saved."),
                           copy ? SaveNotice::copyPlace(*copy, m_saveFileName) : tr("Nothing had changed."));
}

void CharacterEditor::guardItemFields()
{
    platform::Answer answer = platform::Answer::None;
    if (m_itemEditMode == 0 && CheckBox1->isChecked())
        answer = platform::askWarning(tr("Некорректное изменение этих параметров может привести к неприятным "
                                         "последствиям, подробности в readme.txt. Продолжить?"),
                                      this);

    if (answer == platform::Answer::Yes) {
        CheckBox1->setChecked(true);
        setItemFieldsEnabled(true);
    } else if (answer == platform::Answer::No) {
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
        m_settings.emplace(platform::settingsFilePath());
    m_settings->writeInteger(SettingSection, SettingKey, CheckBox1->isChecked() ? 1 : 0);
    m_settings.reset();
    platform::WindowActivation::instance().hideWindow(this);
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
            .arg(QLatin1String(platform::AppTitle), QLatin1String(platform::AppVersion)),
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
    platform::beep(3000, 100);
    platform::showMessage(aboutText(), this);
}

} // namespace editor

// Compiled here rather than in a unit of its own that would parse the
// widget headers again.
#include "moc_charactereditor.cpp"
