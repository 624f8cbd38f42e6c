#include "translations.h"

// Qt
#include <QCoreApplication>
#include <QDateTime>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Std
#include <array>
#include <memory>
#include <optional>

namespace language {

namespace {

QString programTranslations(Language language)
{
    return language == Language::Russian ? QStringLiteral(":/i18n/velmora_ru.qm")
                                         : QStringLiteral(":/i18n/velmora_en.qm");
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
    // Ours, and Qt's for the dialogs and buttons it names itself.
    static std::array<std::unique_ptr<QTranslator>, 2> installed;
    for (std::unique_ptr<QTranslator> &translator : installed) {
        if (translator)
            QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }

    installedLanguage() = language;
    const bool russian = language == Language::Russian;
    installed[0] = std::make_unique<QTranslator>();
    if (installed[0]->load(programTranslations(language)))
        QCoreApplication::installTranslator(installed[0].get());
    // Qt's own texts are English already.
    if (russian) {
        installed[1] = std::make_unique<QTranslator>();
        if (installed[1]->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(installed[1].get());
    }
}

QString translatedText(Language language, const char *context, const char *source)
{
    QTranslator translator;
    QString text;
    if (translator.load(programTranslations(language)))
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
