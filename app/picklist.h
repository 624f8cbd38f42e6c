// The two lists a player picks one row of, the game folders found and a
// slot file's copies: columns of which one takes the width left, the first
// row current, and the same keys (Enter or a double click picks, Escape
// cancels).
#pragma once

// Qt
#include <QDialogButtonBox>
#include <QStringList>

class QDialog;
class QTreeWidget;
class QVBoxLayout;

namespace app {

// Sets up `list` as a flat list of a column under each of the `headers`;
// long texts keep both ends in view.
void preparePickList(QTreeWidget &list, const QStringList &headers);

// Puts the filled `list`, its first row current and selected where
// `preselect`, into `layout`, with the `pick` button (the default) and
// Cancel below it; `stretched` is the column that takes the width the
// others leave. The button and Enter pick only a selected row.
void finishPickList(QDialog &dialog, QVBoxLayout &layout, QTreeWidget &list, int stretched,
                    QDialogButtonBox::StandardButton pick, bool preselect = true);

} // namespace app
