// The two lists a player picks one row of, the game folders found and a
// slot file's copies: the same two columns, the first row current, and the
// same keys (Enter or a double click picks, Escape cancels).
#pragma once

// Qt
#include <QDialogButtonBox>
#include <QStringList>

class QDialog;
class QTreeWidget;
class QVBoxLayout;

namespace app {

// Sets up `list` as a flat two-column list under `headers`; long texts keep
// both ends in view.
void preparePickList(QTreeWidget &list, const QStringList &headers);

// Puts the filled `list`, its first row current, into `layout`, with the
// `pick` button (the default) and Cancel below it; `stretched` is the column
// that takes the width the other leaves.
void finishPickList(QDialog &dialog, QVBoxLayout &layout, QTreeWidget &list, int stretched,
                    QDialogButtonBox::StandardButton pick);

} // namespace app
