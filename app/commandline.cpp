#include "commandline.h"
#include "appinfo.h"

// lib
#include "fileaccess.h"
#include "saveslots.h"

// Qt
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

// Std
#include <cerrno>
#include <cstring>

namespace app {

namespace {

// The context of the command line's texts.
struct CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

QString cannotOpen(const QByteArray &path, const QString &reason)
{
    return CommandLine::tr("Не удаётся открыть папку игры «%1»: %2").arg(QFile::decodeName(path), reason);
}

// The usual reasons in the program's language, in the system's own words
// where that is English; the system's words for the rest.
QString systemReason(int error)
{
    switch (error) {
    case ENOENT: return CommandLine::tr("нет такого файла или папки");
    case EACCES: return CommandLine::tr("нет доступа");
    case ENOTDIR: return CommandLine::tr("это не папка");
    case ELOOP: return CommandLine::tr("слишком много символических ссылок подряд");
    case ENAMETOOLONG: return CommandLine::tr("слишком длинное имя");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

// The arguments Qt's parser takes for paths, as bytes: all after "--",
// and before it each that is not an option (the options take no values).
QByteArrayList positionalBytes(const QByteArrayList &arguments)
{
    QByteArrayList paths;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments[i];
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (optionsEnded || argument.size() < 2 || !argument.startsWith('-'))
            paths.append(argument);
    }
    return paths;
}

} // namespace

namespace {

// The parser of the program's options, its texts in the language loaded
// when it is made.
struct OptionParser
{
    OptionParser()
    {
        parser.setApplicationDescription(CommandLine::tr("Изменяет сохранённые игры в папке игры: файлы сохранений "
                                                         "konung3.sa0 … konung3.saa и каталог konung3.sav."));
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(
            CommandLine::tr("ПАПКА | ФАЙЛ"),
            CommandLine::tr("Папка игры, или файл сохранения либо каталог в ней. Без неё — текущая папка, если в ней "
                            "игра, иначе папка, открытая в прошлый раз, иначе найденная или выбранная."),
            CommandLine::tr("[ПАПКА | ФАЙЛ]"));
    }

    QCommandLineParser parser;
    // Our own help and version options: the ones Qt adds would also offer
    // --help-all for options that the program does not take.
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  CommandLine::tr("Показывает эту справку и завершается.")};
    const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                                     CommandLine::tr("Показывает версию и завершается.")};
};

} // namespace

StartRequest readCommandLine(const QByteArrayList &arguments)
{
    QStringList decoded;
    for (const QByteArray &argument : arguments)
        decoded.append(QFile::decodeName(argument));
    OptionParser options;
    if (!options.parser.parse(decoded)) {
        // Qt's own words for the fault, in the language loaded when they are
        // asked for: only then can the parser say them.
        return {StartRequest::Action::Refuse, {}, [decoded] {
                    OptionParser again;
                    (void)again.parser.parse(decoded);
                    return again.parser.errorText();
                }};
    }
    if (options.parser.isSet(options.help)) {
        return {StartRequest::Action::PrintHelp, {}, [] {
                    // Qt names the program by the application object, which
                    // need not exist: the usage line is ours.
                    QString text = OptionParser().parser.helpText();
                    text.replace(0, text.indexOf(QLatin1Char('\n')),
                                 CommandLine::tr("Использование: velmora [параметры] [ПАПКА | ФАЙЛ]"));
                    return text;
                }};
    }
    if (options.parser.isSet(options.version))
        return {StartRequest::Action::PrintVersion, {}, [] {
                    return QStringLiteral("%1 %2\n").arg(QLatin1String(feedback::AppTitle),
                                                         QLatin1String(feedback::AppVersion));
                }};

    // Decoded text need not come back as the same bytes: the paths are
    // taken from the arguments themselves.
    const QByteArrayList paths = positionalBytes(arguments);
    if (paths.isEmpty())
        return {};
    if (paths.size() > 1)
        return {StartRequest::Action::Refuse, {}, [count = paths.size()] {
                    return CommandLine::tr("Можно указать только одну папку игры, а указано путей: %1").arg(count);
                }};

    const QByteArray &path = paths.front();
    const std::optional<struct stat> info = fileio::statusAt(AT_FDCWD, path.toStdString(), true);
    if (!info) {
        const int error = errno;
        return {StartRequest::Action::Refuse, {}, [path, error] { return cannotOpen(path, systemReason(error)); }};
    }
    if (S_ISDIR(info->st_mode))
        return {StartRequest::Action::Start, path};
    if (S_ISREG(info->st_mode) && savegame::isGameFileName(fileio::fileNameOf(path.toStdString())))
        return {StartRequest::Action::Start, QByteArray::fromStdString(fileio::folderOf(path.toStdString()))};
    return {StartRequest::Action::Refuse, {}, [path] {
                return cannotOpen(path,
                                  CommandLine::tr("это не папка, не файл сохранения (konung3.sa0 … "
                                                  "konung3.saa) и не каталог (konung3.sav)"));
            }};
}

QString enterGameFolder(const QByteArray &folder)
{
    if (!fileio::enterFolder(folder.toStdString()))
        return cannotOpen(folder, systemReason(errno));
    return {};
}

} // namespace app
