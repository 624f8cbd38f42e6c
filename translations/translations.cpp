#include "translations.h"

// Qt
#include <QCoreApplication>
#include <QDateTime>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Std
#include <memory>
#include <optional>

namespace language {

namespace {

// The program's texts are written in Russian: English is their one
// translation.
QString englishTranslations()
{
    return QStringLiteral(":/i18n/velmora_en.qm");
}

// The language part of a locale or LANGUAGE entry: "ru" of "ru_RU.UTF-8@x".
QByteArray languageCode(const QByteArray &locale)
{
    qsizetype end = 0;
    while (end < locale.size() && locale[end] != '_' && locale[end] != '.' && locale[end] != '@')
        ++end;
    return locale.left(end);
}

bool isCLocale(const QByteArray &locale)
{
    const QByteArray code = languageCode(locale);
    return code == "C" || code == "POSIX";
}

std::optional<Language> &installedLanguage()
{
    static std::optional<Language> language;
    return language;
}

} // namespace

Language languageOf(const EnvironmentVariable &variable)
{
    QByteArray locale;
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = variable(name);
        if (!locale.isEmpty())
            break;
    }
    // Nothing chosen: the layouts' own language.
    if (locale.isEmpty() || isCLocale(locale))
        return Language::Russian;

    const QByteArray list = variable("LANGUAGE");
    if (!list.isEmpty()) {
        for (const QByteArray &entry : list.split(':')) {
            const QByteArray code = languageCode(entry);
            if (code == "ru")
                return Language::Russian;
            if (code == "en")
                return Language::English;
        }
        // None the program has: the one it shows every other language.
        return Language::English;
    }
    return languageCode(locale) == "ru" ? Language::Russian : Language::English;
}

Language systemLanguage()
{
    return languageOf([](const char *name) { return qgetenv(name); });
}

void installTranslations(Language language)
{
    // The program's texts are written in Russian and Qt's in English: an
    // English run loads ours, a Russian one Qt's, for the dialogs and buttons
    // it names itself.
    static std::unique_ptr<QTranslator> installed;
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    installed = std::make_unique<QTranslator>();
    installedLanguage() = language;
    const bool loaded = language == Language::English
        ? installed->load(englishTranslations())
        : installed->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QCoreApplication::installTranslator(installed.get());
}

QString translatedText(Language language, const char *context, const char *source)
{
    QTranslator translator;
    QString text;
    if (language == Language::English && translator.load(englishTranslations()))
        text = translator.translate(context, source);
    return text.isEmpty() ? QString::fromUtf8(source) : text;
}

Language runLanguage()
{
    return installedLanguage().value_or(systemLanguage());
}

QString dateTimeText(const QDateTime &time)
{
    QLocale locale;
    if (runLanguage() == Language::Russian)
        locale = QLocale(QLocale::Russian, QLocale::Russia);
    else if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    // The long format alone names the time zone as well ("t"), which is no
    // help among local times; the short one drops the seconds that tell two
    // copies of one minute apart.
    QString timeFormat;
    for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
        if (c != u't')
            timeFormat += c;
        else
            while (!timeFormat.isEmpty() && timeFormat.back().isSpace())
                timeFormat.chop(1);
    }
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(time.time(), timeFormat.trimmed());
}

} // namespace language
