/*
 * Lists the found game folders, newest save first, and returns the path of the one picked. The
 * constructor stores each folder's raw path in its row, so pick() needs neither the vector nor its
 * order afterwards.
 */
#include "gamefolderlist.h"

// lib
#include "appinfo.h"
#include "messagebox.h"
#include "picklist.h"
#include "translations.h"

// Qt
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

// Std
#include <algorithm>

namespace app {

namespace {

// Holds the path's bytes beside the decoded text shown in the same column.
constexpr int PathRole = Qt::UserRole;

// Whole seconds only: folders whose saves differ by nanoseconds show the same time but are still
// sorted apart.
QString shownTime(const std::timespec &time)
{
    return language::dateTimeText(QDateTime::fromSecsSinceEpoch(time.tv_sec));
}

} // namespace

GameFolderList::GameFolderList(std::vector<gamefolders::Found> folders, QWidget *parent)
    : QDialog(parent)
    , m_list(new QTreeWidget(this))
{
    setWindowTitle(QString::fromLatin1(feedback::AppTitle));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Сохранённые игры найдены в нескольких папках. Какую открыть?"), this));

    // Stable, so folders with equal times keep the order they were passed in.
    std::stable_sort(folders.begin(), folders.end(), [](const gamefolders::Found &a, const gamefolders::Found &b) {
        return gamefolders::isNewer(a.newestSave, b.newestSave);
    });
    preparePickList(*m_list, {tr("Папка"), tr("Последнее сохранение")});
    for (const gamefolders::Found &folder : folders) {
        const QByteArray path(folder.path.data(), static_cast<qsizetype>(folder.path.size()));
        auto *item = new QTreeWidgetItem(m_list, {QFile::decodeName(path), shownTime(folder.newestSave)});
        item->setData(0, PathRole, path);
        item->setToolTip(0, item->text(0));
    }
    finishPickList(*this, *layout, *m_list, 0, QDialogButtonBox::Open);
    resize(640, 260);
}

std::optional<std::string> GameFolderList::pick()
{
    if (exec() != QDialog::Accepted || !m_list->currentItem())
        return std::nullopt;
    // Taken from the stored bytes, since the shown text might not encode back to the same path.
    return m_list->currentItem()->data(0, PathRole).toByteArray().toStdString();
}

} // namespace app
