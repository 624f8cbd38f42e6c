// The list a player picks a slot file's copy from, to restore it: each
// copy's date and time and the folder it lies in, the newest first and
// selected, so that Enter restores the newest and Escape nothing.
#pragma once

// lib
#include "savebackup.h"

// Qt
#include <QDialog>

// Std
#include <optional>
#include <vector>

class QTreeWidget;

namespace app {

class CopyList : public QDialog
{
    Q_OBJECT

public:
    // `copies` as listBackupCopies gives them, the newest first.
    CopyList(const QString &slotName, std::vector<savegame::BackupCopy> copies, QWidget *parent = nullptr);

    // The copy picked; none when the list was cancelled.
    [[nodiscard]] std::optional<savegame::BackupCopy> pick();

private:
    std::vector<savegame::BackupCopy> m_copies;
    QTreeWidget *m_list;
};

// A local time as the desktop's language writes it, with its seconds.
[[nodiscard]] QString localTimeText(const QDateTime &time);

} // namespace app
