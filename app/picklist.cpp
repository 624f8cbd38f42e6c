/*
 * Builds the picking part of a dialog in two steps, with the caller adding the rows in between:
 * the second step reads the column count the first one set, and may select a row already added.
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
    list.setColumnCount(static_cast<int>(headers.size()));
    list.setHeaderLabels(headers);
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setTextElideMode(Qt::ElideMiddle);
}

void finishPickList(QDialog &dialog, QVBoxLayout &layout, QTreeWidget &list, int stretched,
                    QDialogButtonBox::StandardButton pick, bool preselect)
{
    // A tree's header stretches its last column by default, which would compete with `stretched`.
    // With three columns and `stretched` 1, columns 0 and 2 fit their contents and 1 takes the
    // rest.
    list.header()->setStretchLastSection(false);
    for (int column = 0; column < list.columnCount(); ++column)
        list.header()->setSectionResizeMode(column,
                                            column == stretched ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    // In an empty list the item is null, so no row becomes current.
    if (preselect)
        list.setCurrentItem(list.topLevelItem(0));
    layout.addWidget(&list);

    auto *buttons = new QDialogButtonBox(pick | QDialogButtonBox::Cancel, &dialog);
    QPushButton *picks = buttons->button(pick);
    picks->setDefault(true);
    // The row the focus rests on is no choice until it is selected.
    const auto follow = [&list, picks] { picks->setEnabled(!list.selectedItems().isEmpty()); };
    // Sets the first state by hand: the preselection above came before the connection below.
    follow();
    QObject::connect(&list, &QTreeWidget::itemSelectionChanged, picks, follow);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(&list, &QTreeWidget::itemActivated, &dialog, [&dialog](QTreeWidgetItem *item) {
        if (item->isSelected())
            dialog.accept();
    });
    layout.addWidget(buttons);
    list.setFocus();
}

} // namespace app
