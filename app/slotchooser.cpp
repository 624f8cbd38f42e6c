#include "slotchooser.h"

// lib
#include "accessiblewindows.h"
#include "activation.h"
#include "appinfo.h"
#include "charactereditor.h"
#include "codepage.h"
#include "commandline.h"
#include "copylist.h"
#include "fileaccess.h"
#include "handlers.h"
#include "ioerror.h"
#include "keyboard.h"
#include "messagebox.h"
#include "restorecopy.h"
#include "savebackups.h"
#include "savenotice.h"
#include "startfolder.h"
#include "translations.h"
#include "uistyle.h"
#include "windowplacement.h"

// Qt
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

// Std
#include <stdexcept>

namespace app {

using feedback::asHandler;

namespace {

// The notice of a restore, on the strip above the slot buttons: two lines
// of a font a pixel smaller than the buttons'.
constexpr QRect NoticePlace{4, 0, 186, 24};
constexpr int NoticePixelSize = 10;

} // namespace

SlotChooser::SlotChooser(savegame::SaveBackups &backups, editor::CharacterEditor &editor, QWidget *parent)
    : SlotChooser(
        backups, [&editor]() -> editor::CharacterEditor & { return editor; }, parent)
{
}

SlotChooser::SlotChooser(savegame::SaveBackups &backups, EditorSource editor, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_backups(backups)
    , m_editor(std::move(editor))
{
    setupUi(this);
    setWindowTitle(QString::fromLatin1(feedback::AppTitle));
    look::applyLayoutStyles(this);
    desktop::describeEditsByLabelHints(this);
    // The window's texts are fixed, and each of their glyphs is in the font
    // itself: no font is merged in, so none is looked up for merging.
    QFont unmerged = font();
    unmerged.setStyleStrategy(QFont::NoFontMerging);
    setFont(unmerged);
    desktop::pressFocusedButtonOnEnter(this);
    move(172, 95);
    desktop::keepOnScreen(this);

    const auto buttons = slotButtons();
    for (savegame::SaveSlot slot = 0; slot < savegame::SlotCount; ++slot) {
        connect(buttons[static_cast<std::size_t>(slot)], &QPushButton::clicked, this,
                asHandler([this, slot] { openSlot(slot); }));
        buttons[static_cast<std::size_t>(slot)]->installEventFilter(this);
    }

    desktop::WindowActivation::instance().addWindow(this, feedback::asHandler([this] { enableAvailableSlots(); }));
}

std::array<QPushButton *, savegame::SlotCount> SlotChooser::slotButtons() const
{
    return {Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9, Button10, Button11};
}

void SlotChooser::enableAvailableSlots()
{
    const auto buttons = slotButtons();
    std::array<std::optional<std::timespec>, savegame::SlotCount> modified;
    // Only ever enables: a slot that goes away keeps its button.
    for (std::size_t slot = 0; slot < buttons.size(); ++slot) {
        modified[slot] = savegame::probeSlot(static_cast<savegame::SaveSlot>(slot));
        if (modified[slot])
            buttons[slot]->setEnabled(true);
    }
    showHints(modified);
}

void SlotChooser::showHints(const std::array<std::optional<std::timespec>, savegame::SlotCount> &modified)
{
    std::array<std::string, savegame::SlotCount> names;
    try {
        names = savegame::readCatalogNames();
    } catch (const fileio::IoError &) {
        // Hints only: opening the slot reports the catalog's error.
    }
    const auto buttons = slotButtons();
    for (std::size_t slot = 0; slot < buttons.size(); ++slot) {
        QStringList lines;
        if (buttons[slot]->isEnabled()) {
            if (!names[slot].empty())
                lines << fromWindows1251(names[slot]);
            if (modified[slot])
                lines << language::dateTimeText(QDateTime::fromSecsSinceEpoch(modified[slot]->tv_sec));
        }
        buttons[slot]->setToolTip(lines.join(QLatin1Char('\n')));
    }
    const std::string folder = fileio::currentFolder();
    setToolTip(
        tr("Папка игры: %1").arg(QFile::decodeName(QByteArray(folder.data(), static_cast<qsizetype>(folder.size())))));
}

std::optional<savegame::SaveSlot> SlotChooser::slotOf(const QWidget *control) const
{
    const auto buttons = slotButtons();
    for (std::size_t slot = 0; slot < buttons.size(); ++slot) {
        if (buttons[slot] == control && control->isEnabled())
            return static_cast<savegame::SaveSlot>(slot);
    }
    return std::nullopt;
}

void SlotChooser::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse) {
        showContextMenu(slotOf(childAt(event->pos())), event->globalPos());
        return;
    }
    // From the keyboard: the focused slot button's menu, below it.
    const std::optional<savegame::SaveSlot> slot = slotOf(focusWidget());
    const QWidget *at = slot ? static_cast<const QWidget *>(slotButtons()[static_cast<std::size_t>(*slot)]) : this;
    showContextMenu(slot, at->mapToGlobal(slot ? QPoint(0, at->height()) : at->rect().center()), true);
}

bool SlotChooser::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled button swallows the right-click, which must still reach
    // the window's own menu: after a start that found no game it is the
    // way on.
    if (event->type() == QEvent::ContextMenu && watched->isWidgetType()
        && !static_cast<QWidget *>(watched)->isEnabled()) {
        showContextMenu(std::nullopt, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SlotChooser::keyPressEvent(QKeyEvent *event)
{
    // Shift+F10 opens the context menu as the Menu key does, which the
    // window system already turns into a context menu event.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
        contextMenuEvent(&menuEvent);
        return;
    }
    QWidget::keyPressEvent(event);
}

void SlotChooser::showContextMenu(std::optional<savegame::SaveSlot> slot, const QPoint &where, bool byKey)
{
    feedback::runHandler([&] {
        QMenu menu(this);
        QAction *restore = nullptr;
        if (slot) {
            restore = menu.addAction(tr("Восстановить копию…"));
            restore->setEnabled(!savegame::listBackupCopies(savegame::slotFileName(*slot)).empty());
        }
        QAction *folder = menu.addAction(tr("Выбрать папку игры…"));
        if (byKey) {
            // Made current once the menu is shown, so that a screen reader
            // hears it as the focus.
            QTimer::singleShot(0, &menu, [&menu] {
                for (QAction *action : menu.actions()) {
                    if (action->isEnabled() && !action->isSeparator()) {
                        menu.setActiveAction(action);
                        break;
                    }
                }
            });
        }
        QAction *chosen = menu.exec(where);
        if (chosen && chosen == restore)
            restoreSlot(*slot);
        else if (chosen && chosen == folder)
            chooseGameFolder();
    });
}

void SlotChooser::restoreSlot(savegame::SaveSlot slot)
{
    const std::string file = savegame::slotFileName(slot);
    editor::CharacterEditor &editor = m_editor();
    CopyList list(
        file, savegame::listBackupCopies(file), [&editor](std::string_view edit) { return editor.fieldLabel(edit); },
        this);
    const std::optional<savegame::BackupCopy> copy = list.pick();
    if (!copy)
        return;
    if (m_notice)
        m_notice->withdraw();
    const std::optional<savegame::BackupCopy> made = savegame::restoreBackupCopy(file, *copy, std::time(nullptr));
    // The file's next save copies it again, as the restore left it.
    m_backups.forget(file);
    editor.showRestored(QString::fromStdString(file));
    // Its time has changed.
    enableAvailableSlots();
    if (!m_notice) {
        m_notice = new editor::SaveNotice(this, NoticePlace);
        // Paths and the other language's letters may lie outside the
        // window's fixed font.
        QFont merged = m_notice->font();
        merged.setStyleStrategy(QFont::PreferDefault);
        merged.setPixelSize(NoticePixelSize);
        m_notice->setFont(merged);
    }
    const QString name = QString::fromStdString(file);
    m_notice->announce(tr("%1 восстановлен.").arg(name),
                       made ? editor::SaveNotice::copyPlace(*made) : tr("Он уже был таким, как эта копия."));
}

void SlotChooser::chooseGameFolder()
{
    const std::optional<std::string> folder = askForGameFolder(this);
    if (!folder)
        return;
    const QString refusal = enterGameFolder(QByteArray::fromStdString(*folder));
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    // Every slot file is copied again before its next save.
    m_backups.forgetAll();
    m_editor().gameFolderChanged();
    // Another folder's slots: the buttons start again from disabled.
    for (QPushButton *button : slotButtons())
        button->setEnabled(false);
    enableAvailableSlots();
    rememberGameFolder(fileio::currentFolder());
}

void SlotChooser::openSlot(savegame::SaveSlot slot)
{
    editor::CharacterEditor &editor = m_editor();
    editor.setSaveFileName(QString::fromStdString(savegame::slotFileName(slot)));
    // The editor's activation runs in here and reports its own errors; the
    // catalog name is read whatever it did.
    desktop::WindowActivation::instance().showWindow(&editor);
    editor.setCatalogName(fromWindows1251(savegame::readCatalogName(slot)));
}

} // namespace app

// Compiled here rather than in a unit of its own that would parse the
// widget headers again.
#include "moc_slotchooser.cpp"
