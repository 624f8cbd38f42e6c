// The list a player picks a slot file's copy from, to restore it: each
// copy's date and time, how it differs from the slot file now and the
// folder it lies in. The copies made in the past come first, the newest
// selected, so that Enter restores the newest and Escape nothing; copies
// named for a later time or for none a clock shows follow, marked, and are
// never selected before the player chooses one.
#pragma once

// lib
#include "backupcopies.h"
#include "copycompare.h"

// Qt
#include <QDialog>

// Std
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QTreeWidget;

namespace app {

// The name of the field an edit shows, in the run's language.
using FieldLabels = std::function<QString(std::string_view edit)>;

class CopyList : public QDialog
{
    Q_OBJECT

public:
    // `copies` of the slot file `slotPath` as listBackupCopies gives them.
    CopyList(const std::string &slotPath, std::vector<savegame::BackupCopy> copies, FieldLabels labels,
             QWidget *parent = nullptr);

    // The copy picked; none when the list was cancelled.
    [[nodiscard]] std::optional<savegame::BackupCopy> pick();

    // How a copy differs from the slot file `slotName` now, in words.
    [[nodiscard]] static QString differences(const savegame::CopyComparison &comparison, const QString &slotName,
                                             const FieldLabels &labels);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Has a screen reader speak the selected copy, as it would after an
    // arrow key; whether it could.
    bool speakCurrentCopy();
    void speakSoon();

    std::vector<savegame::BackupCopy> m_copies;
    QTreeWidget *m_list;
    bool m_spoken = false;
};

} // namespace app
