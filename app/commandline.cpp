#include "commandline.h"

// Qt
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

// Std
#include <cerrno>
#include <cstring>

// POSIX
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString cannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open the game folder \"%1\": %2").arg(path, reason);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

StartRequest ReadCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Edits the saved games in a game folder: the save files "
                                                    "konung3.sa0 to konung3.saa and the catalog konung3.sav."));
    // Our own help and version options: the ones Qt adds would also offer
    // --help-all for options that the program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FOLDER | FILE"),
                                 QStringLiteral("The game folder, or a save file or the catalog in it. "
                                                "Without it, the current folder is the game folder."),
                                 QStringLiteral("[FOLDER | FILE]"));

    if (!parser.parse(arguments))
        return {StartRequest::Action::Refuse, {}, parser.errorText()};
    if (parser.isSet(help)) {
        // Qt names the program by the application object, which does not
        // exist yet: the usage line is ours.
        QString text = parser.helpText();
        text.replace(0, text.indexOf(QLatin1Char('\n')), QStringLiteral("Usage: velmora [options] [FOLDER | FILE]"));
        return {StartRequest::Action::PrintHelp, {}, text};
    }
    if (parser.isSet(version))
        return {StartRequest::Action::PrintVersion, {}, QStringLiteral("Velmora " VELMORA_VERSION "\n")};

    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty())
        return {};
    if (paths.size() > 1)
        return {StartRequest::Action::Refuse,
                {},
                QStringLiteral("One game folder at most, but %1 paths were given").arg(paths.size())};

    const QString &path = paths.front();
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {StartRequest::Action::Refuse, {}, cannotOpen(path, systemReason(errno))};
    if (S_ISDIR(info.st_mode))
        return {StartRequest::Action::Start, path, {}};
    if (S_ISREG(info.st_mode))
        return {StartRequest::Action::Start, QFileInfo(path).absolutePath(), {}};
    return {StartRequest::Action::Refuse, {}, cannotOpen(path, QStringLiteral("it is neither a folder nor a file"))};
}

QString EnterGameFolder(const QString &folder)
{
    if (::chdir(QFile::encodeName(folder).constData()) != 0)
        return cannotOpen(folder, systemReason(errno));
    return {};
}
