/*
 * Builds a pick dialog in two steps, between which the caller adds its rows: the second selects
 * the first row and ties list and buttons to the dialog's accept and reject.
 */
#include "picklist.h"

// Qt
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace app {

void preparePickList(QTreeWidget &list, const QStringList &headers)
{
    list.setColumnCount(2);
    list.setHeaderLabels(headers);
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setTextElideMode(Qt::ElideMiddle);
}

void finishPickList(QDialog &dialog, QVBoxLayout &layout, QTreeWidget &list, int stretched,
                    QDialogButtonBox::StandardButton pick)
{
    list.header()->setStretchLastSection(false);
    // 1 - stretched is the other column: stretching 0 leaves 1 to fit its contents, so only 0 and
    // 1 are valid.
    list.header()->setSectionResizeMode(1 - stretched, QHeaderView::ResizeToContents);
    list.header()->setSectionResizeMode(stretched, QHeaderView::Stretch);
    // An empty list gives null here and so no current row, which each pick() checks for.
    list.setCurrentItem(list.topLevelItem(0));
    layout.addWidget(&list);

    auto *buttons = new QDialogButtonBox(pick | QDialogButtonBox::Cancel, &dialog);
    buttons->button(pick)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(&list, &QTreeWidget::itemActivated, &dialog, &QDialog::accept);
    layout.addWidget(buttons);
    list.setFocus();
}

} // namespace app
