// The list a player picks the game folder from when the search finds more
// than one: each folder's path and the time of its newest save, the newest
// first.
#pragma once

// lib
#include "gamefolders.h"

// Qt
#include <QCoreApplication>
#include <QDialog>

// Std
#include <optional>
#include <string>
#include <vector>

class QTreeWidget;

namespace app {

class GameFolderList : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(GameFolderList)

public:
    explicit GameFolderList(std::vector<gamefolders::Found> folders, QWidget *parent = nullptr);

    // The folder picked; none when the list was cancelled.
    [[nodiscard]] std::optional<std::string> pick();

private:
    QTreeWidget *m_list;
};

} // namespace app
