#include "startfolder.h"

// lib
#include "gamefolderlist.h"
#include "gamefolders.h"
#include "inifile.h"
#include "paths.h"
#include "userfolders.h"

// Qt
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

// Std
#include <cstdlib>

namespace app {

namespace {

struct StartFolder
{
    Q_DECLARE_TR_FUNCTIONS(StartFolder)
};

constexpr std::string_view FolderSection = "velmora";
constexpr std::string_view FolderKey = "last-game-folder";

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::optional<std::string> rememberedGameFolder()
{
    std::optional<std::string> folder
        = settings::IniFile(settings::settingsFilePath()).readBytes(FolderSection, FolderKey);
    // No path holds a NUL byte: as a C string it would name another folder.
    if (folder && (folder->empty() || folder->find('\0') != std::string::npos))
        return std::nullopt;
    return folder;
}

void rememberGameFolder(const std::string &folder)
{
    const settings::IniFile settings(settings::settingsFilePath());
    if (settings.readBytes(FolderSection, FolderKey) != folder)
        settings.writeBytes(FolderSection, FolderKey, folder);
}

std::optional<std::string> chooseGameFolder()
{
    if (std::optional<std::string> last = rememberedGameFolder(); last && gamefolders::holdsGameFiles(*last))
        return last;

    const gamefolders::SearchResult found
        = gamefolders::findGameFolders(gamefolders::usualPlaces(fileio::homeFolder(), environment("WINEPREFIX")));
    if (found.folders.size() == 1)
        return found.folders.front().path;
    if (found.folders.size() > 1)
        return GameFolderList(found.folders).pick();

    return askForGameFolder();
}

std::optional<std::string> askForGameFolder(QWidget *parent)
{
    QFileDialog dialog(parent, StartFolder::tr("Выберите папку игры"),
                       QFile::decodeName(QByteArray::fromStdString(fileio::homeFolder())));
    dialog.setFileMode(QFileDialog::Directory);
    // Qt's own dialog, which has room for the note: a desktop's would list
    // such folders, then hand back a name Qt has already changed.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // Qt leaves a name it cannot decode out of its listings, and a typed one
    // does not survive as text either: the note tells the way that works.
    auto *note = new QLabel(
        StartFolder::tr("Папки, имена которых не в UTF-8, здесь не показаны: чтобы открыть такую, укажите её "
                        "путь в командной строке (velmora ПАПКА)."),
        &dialog);
    note->setObjectName(QStringLiteral("FolderNote"));
    note->setWordWrap(true);
    dialog.setAccessibleDescription(note->text());
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (chosen.isEmpty())
        return std::nullopt;
    return QFile::encodeName(chosen).toStdString();
}

} // namespace app
