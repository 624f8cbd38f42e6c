/*
 * Shows a slot file's backup copies as rows and returns the one picked. The constructor compares
 * each copy with the slot file once, so the texts describe that moment, and adds the rows in the
 * order of m_copies, which pick() relies on to turn a row back into a copy. Focus and activation
 * events both lead to speakSoon(), and m_spoken, the state they share, keeps the selected copy
 * from being announced twice.
 */
#include "copylist.h"

// lib
#include "appinfo.h"
#include "ioerror.h"
#include "picklist.h"
#include "savenotice.h"
#include "translations.h"

// Qt
#include <QAccessible>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// Std
#include <cstdio>

namespace app {

namespace {

// Beyond these, the fields that differ are only counted: a row to read, not
// a dump.
constexpr std::size_t NamedChanges = 8;

// For display only: decoded text need not turn back into the same bytes.
QString fromBytes(const std::string &bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QDateTime madeAt(const std::tm &made)
{
    // std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 is January
    // 2024. A date the calendar lacks, such as 30 February, gives an invalid result, which
    // madeText() tests for.
    return QDateTime(QDate(made.tm_year + 1900, made.tm_mon + 1, made.tm_mday),
                     QTime(made.tm_hour, made.tm_min, made.tm_sec));
}

// When the copy was made, as its name gives it.
QString madeText(const savegame::BackupCopy &copy)
{
    const QDateTime made = madeAt(copy.made);
    if (copy.madeInThePast)
        return language::dateTimeText(made);
    if (made.isValid())
        return CopyList::tr("%1 (позже, чем сейчас)").arg(language::dateTimeText(made));
    // No date to write in the run's way: the name's own digits.
    char digits[96] = {};
    // Six ints of at most 11 characters and five separators make 71, so the buffer holds whatever
    // numbers the name gave.
    std::snprintf(digits, sizeof digits, "%04d-%02d-%02d %02d:%02d:%02d", copy.made.tm_year + 1900,
                  copy.made.tm_mon + 1, copy.made.tm_mday, copy.made.tm_hour, copy.made.tm_min, copy.made.tm_sec);
    return CopyList::tr("%1 (такого времени нет)").arg(QString::fromLatin1(digits));
}

QString memberName(savegame::MemberIndex member)
{
    // Members count from 0 but are shown from 1: member 1 reads as fighter 2.
    return member == 0 ? CopyList::tr("Герой") : CopyList::tr("Боец %1").arg(member + 1);
}

} // namespace

// Collects parts and joins them with semicolons: party size, one part per member with that
// member's fields separated by commas, the count of unnamed changes, and file size.
QString CopyList::differences(const savegame::CopyComparison &comparison, const QString &slotName,
                              const FieldLabels &labels)
{
    if (comparison.sameBytes)
        return tr("То же, что в %1 сейчас").arg(slotName);
    QStringList parts;
    if (comparison.partyInCopy != comparison.partyNow)
        parts << tr("Отряд из %1, сейчас %2").arg(comparison.partyInCopy).arg(comparison.partyNow);
    QStringList fields;
    // No group is open yet: the first change differs from -1, and endMember() then finds no fields
    // and adds nothing.
    savegame::MemberIndex member = -1;
    const auto endMember = [&] {
        if (!fields.isEmpty())
            parts << memberName(member) + QStringLiteral(": ") + fields.join(QStringLiteral(", "));
        fields.clear();
    };
    const std::size_t named = std::min(comparison.changes.size(), NamedChanges);
    for (std::size_t i = 0; i < named; ++i) {
        const savegame::FieldChange &change = comparison.changes[i];
        // A group ends when the member changes, so a member's changes must be adjacent in the
        // comparison, or that member would be named in several parts.
        if (change.member != member) {
            endMember();
            member = change.member;
        }
        fields << tr("%1 %2, сейчас %3").arg(labels(change.row->edit)).arg(change.inCopy).arg(change.now);
    }
    // No later change closes the last group, so it is closed here.
    endMember();
    // With 11 changes, 8 are named above and 3 counted here.
    if (comparison.changes.size() > named)
        parts << tr("ещё отличающихся полей: %1").arg(comparison.changes.size() - named);
    // The bytes differ, yet nothing compared by field does; without this part the text could be
    // empty.
    if (comparison.changes.empty() && comparison.partyInCopy == comparison.partyNow)
        parts << tr("Все поля как сейчас; отличается остальная часть сохранения");
    if (comparison.copySize != comparison.slotSize)
        parts << tr("%1 байт, сейчас %2").arg(comparison.copySize).arg(comparison.slotSize);
    return parts.join(QStringLiteral("; "));
}

CopyList::CopyList(const std::string &slotPath, std::vector<savegame::BackupCopy> copies, FieldLabels labels,
                   QWidget *parent)
    : QDialog(parent)
    , m_copies(std::move(copies))
    , m_list(new QTreeWidget(this))
{
    const QString slotName = fromBytes(slotPath);
    setWindowTitle(QString::fromLatin1(feedback::AppTitle));
    auto *layout = new QVBoxLayout(this);
    auto *question = new QLabel(
        tr("Какую копию вернуть в %1? Файл в нынешнем виде сначала будет скопирован, так что и это можно отменить.")
            .arg(slotName),
        this);
    question->setWordWrap(true);
    layout->addWidget(question);

    preparePickList(*m_list, {tr("Копия сделана"), tr("Чем отличается от файла сейчас"), tr("Папка")});
    // The list's name is the question, heard as the list takes the focus,
    // before the copy selected: a description would not be heard before
    // the copy.
    m_list->setAccessibleName(question->text());
    for (const savegame::BackupCopy &copy : m_copies) {
        QString holds;
        // A copy that cannot be read still gets its row, with the reason in place of the
        // differences. Skipping it would shift the rows against m_copies.
        try {
            holds = differences(savegame::compareWithSlot(slotPath, copy), slotName, labels);
        } catch (const fileio::IoError &error) {
            holds = tr("Не читается: %1").arg(QString::fromUtf8(error.what()));
        }
        auto *item = new QTreeWidgetItem(m_list, {madeText(copy), holds, editor::SaveNotice::shownFolder(copy)});
        item->setToolTip(1, holds);
        item->setToolTip(2, fromBytes(copy.path()));
    }
    question->setBuddy(m_list);
    // Focus events go to the list, not to the dialog, so the dialog has to watch them through a
    // filter.
    m_list->installEventFilter(this);
    // Copies made in the past come first, so the front one tells whether there are any; an empty
    // list has no front to ask.
    const bool newestMadeInThePast = !m_copies.empty() && m_copies.front().madeInThePast;
    finishPickList(*this, *layout, *m_list, 1, QDialogButtonBox::Ok, newestMadeInThePast);
    resize(760, 300);
}

bool CopyList::eventFilter(QObject *watched, QEvent *event)
{
    // The list has the focus once the window system has activated the
    // dialog, which comes after the focus was first given; a reader hears
    // the list, and next the copy, once.
    if (watched == m_list && event->type() == QEvent::FocusIn)
        speakSoon();
    return QDialog::eventFilter(watched, event);
}

void CopyList::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // This event also comes when the window loses activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        speakSoon();
}

void CopyList::speakSoon()
{
    // Runs once control is back in the event loop, after the current event is handled; with this
    // as context, it is dropped if the dialog is gone. Focus and activation may each queue a call,
    // so m_spoken is tested again inside. A failed attempt leaves it false, and the next event
    // tries again.
    if (!m_spoken)
        QTimer::singleShot(0, this, [this] { m_spoken = m_spoken || speakCurrentCopy(); });
}

bool CopyList::speakCurrentCopy()
{
    QTreeWidgetItem *current = m_list->currentItem();
    // The current item need not be selected; then there is no choice to announce yet.
    if (!QAccessible::isActive() || !current || !current->isSelected() || !m_list->hasFocus())
        return false;
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_list);
    QAccessibleTableInterface *table = list ? list->tableInterface() : nullptr;
    if (!table)
        return false;
    QAccessibleInterface *cell = table->cellAt(m_list->indexOfTopLevelItem(current), 0);
    if (!cell)
        return false;
    // The event is raised on the list but points at the child cell in the first column, so the
    // copy is announced and not the list again.
    QAccessibleEvent focus(m_list, QAccessible::Focus);
    focus.setChild(list->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
    return true;
}

std::optional<savegame::BackupCopy> CopyList::pick()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // Reads the selection, not the current item, which can exist while nothing is selected;
    // accepting without a selection returns none.
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.size() != 1)
        return std::nullopt;
    const int row = m_list->indexOfTopLevelItem(selected.front());
    if (row < 0 || static_cast<std::size_t>(row) >= m_copies.size())
        return std::nullopt;
    return m_copies[static_cast<std::size_t>(row)];
}

} // namespace app

// Compiled here rather than in a unit of its own that would parse the
// widget headers again.
#include "moc_copylist.cpp"
