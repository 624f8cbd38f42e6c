#include "gamefolderlist.h"

// lib
#include "appinfo.h"
#include "messagebox.h"

// Qt
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Std
#include <algorithm>

namespace app {

namespace {

constexpr int PathRole = Qt::UserRole;

QString shownTime(const std::timespec &time)
{
    return QDateTime::fromSecsSinceEpoch(time.tv_sec).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

GameFolderList::GameFolderList(std::vector<gamefolders::Found> folders, QWidget *parent)
    : QDialog(parent)
    , m_list(new QTreeWidget(this))
{
    setWindowTitle(QString::fromLatin1(platform::AppTitle));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Saved games were found in several folders. Open which one?"), this));

    std::stable_sort(folders.begin(), folders.end(), [](const gamefolders::Found &a, const gamefolders::Found &b) {
        return a.newestSave.tv_sec != b.newestSave.tv_sec ? a.newestSave.tv_sec > b.newestSave.tv_sec
                                                          : a.newestSave.tv_nsec > b.newestSave.tv_nsec;
    });
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({tr("Folder"), tr("Newest save")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    // A long path keeps both its start and the game's own folder in view.
    m_list->setTextElideMode(Qt::ElideMiddle);
    for (const gamefolders::Found &folder : folders) {
        const QByteArray path(folder.path.data(), static_cast<qsizetype>(folder.path.size()));
        auto *item = new QTreeWidgetItem(m_list, {QFile::decodeName(path), shownTime(folder.newestSave)});
        item->setData(0, PathRole, path);
        item->setToolTip(0, item->text(0));
    }
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->setCurrentItem(m_list->topLevelItem(0));
    layout->addWidget(m_list);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Open)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemActivated, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(640, 260);
    m_list->setFocus();
}

std::optional<std::string> GameFolderList::pick()
{
    if (exec() != QDialog::Accepted || !m_list->currentItem())
        return std::nullopt;
    return m_list->currentItem()->data(0, PathRole).toByteArray().toStdString();
}

} // namespace app
