#pragma once

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <functional>

class QDateTime;

// The one language a run shows. The program's texts, the layouts' and the
// code's, are written in Russian and stay as they stand where no language is
// chosen and on a Russian desktop; every other desktop language gets their
// English translation (velmora_en.ts in translations/).
namespace language {

enum class Language { Russian, English };

// A variable of the environment; empty when unset.
using EnvironmentVariable = std::function<QByteArray(const char *name)>;

// The language the environment asks for, chosen as gettext chooses it: the
// messages' locale is the first of LC_ALL, LC_MESSAGES and LANG that is set;
// unless that is C or POSIX, the first language of the list in LANGUAGE that
// the program has comes first.
[[nodiscard]] Language languageOf(const EnvironmentVariable &variable);

// The language of this process's environment.
[[nodiscard]] Language systemLanguage();

// Loads the translations `language` needs into the application object, in
// place of any loaded before: for English the program's, for Russian Qt's
// own (its dialogs and buttons). Needs the application object.
void installTranslations(Language language);

// One of the program's own texts in `language`, for where no application
// object holds the translations: while Qt itself fails to start.
[[nodiscard]] QString translatedText(Language language, const char *context, const char *source);

// The language installTranslations loaded last; before it ran, the
// environment's.
[[nodiscard]] Language runLanguage();

// A local date and time with its seconds, as every text of the run writes
// one: in a Russian run the Russian way (03.01.2027 18:53:58), whatever the
// locale, which may well be C; in an English one the locale's own.
[[nodiscard]] QString dateTimeText(const QDateTime &time);

} // namespace language
