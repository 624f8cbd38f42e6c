// One language a run: which the environment chooses, that the English
// translation is complete, and what the windows, boxes and dialogs show in
// each.

// lib
#include "boxwatcher.h"
#include "commandline.h"
#include "editorfixture.h"
#include "environment.h"
#include "gamefolderlist.h"
#include "savefixture.h"
#include "slotchooser.h"
#include "translations.h"

// Qt
#include <QAbstractButton>
#include <QAccessible>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QXmlStreamReader>

using language::Language;
using testsupport::BoxWatcher;
using testsupport::EditorFixture;

// QTest columns and QFETCH carry values through QVariant, so the enum has to be a declared
// metatype, and the macro must stand outside any namespace. Environment needs no such line: Qt
// declares a QHash by itself when key and value types are known to it.
Q_DECLARE_METATYPE(Language)

namespace {

using Environment = QHash<QByteArray, QByteArray>;

// The tests that set up a run's language unset all four first; one left over from the surrounding
// shell could otherwise outrank the value a row sets.
constexpr const char *LanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// One entry of a translation source.
struct Entry
{
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty
};

// The entries of a .ts file by context and source text.
QHash<QString, Entry> readEntries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QHash<QString, Entry> entries;
    // Context and source are carried over from earlier elements. This relies on the order in a .ts
    // file: a context's name comes before its messages, and a message's source before its
    // translation.
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // Read before readElementText(), which moves the reader on to the end tag, where the
            // attributes are gone.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // The key is "context|source". Two messages with the same context and source share a
            // key, and the later one replaces the earlier.
            entries.insert(context + QLatin1Char('|') + source, {xml.readElementText(), type});
        }
    }
    // atEnd() is also true after a parse error, so without this check a damaged file would pass
    // for a short one. A helper that returns a value cannot use QVERIFY, hence qFatal.
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return entries;
}

// One character from U+0400 to U+04FF is enough, so a text that mixes both scripts counts as
// Cyrillic. An empty text does not, which is why callers check for emptiness separately.
bool hasCyrillic(const QString &text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

// What a screen reader names the control.
QString spokenName(QWidget *control)
{
    // A control without an accessible interface yields an empty name, which the focus check in
    // windowsInLanguage() then reports as a failure.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(QAccessible::Name) : QString();
}

// Every text a window shows or tells a screen reader, by control and kind.
QHash<QString, QString> textsOf(const QWidget *window)
{
    QHash<QString, QString> texts;
    // Keys are made of the window's object name, the control's and the kind, as in "Form2 Button1
    // text". They hold nothing translated, so maps taken in different languages can be compared
    // key by key.
    texts.insert(window->objectName() + QStringLiteral(" title"), window->windowTitle());
    // The search goes down through all levels, so it also meets children without an object name.
    // Those of one window share their keys, and the last one visited wins.
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        const QString name = window->objectName() + QLatin1Char(' ') + control->objectName();
        if (const auto *label = qobject_cast<const QLabel *>(control))
            texts.insert(name + QStringLiteral(" text"), label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
            texts.insert(name + QStringLiteral(" text"), button->text());
        else if (const auto *box = qobject_cast<const QGroupBox *>(control))
            texts.insert(name + QStringLiteral(" text"), box->title());
        else if (const auto *edit = qobject_cast<const QLineEdit *>(control))
            texts.insert(name + QStringLiteral(" text"), edit->text());
        // These three are stored even when empty, and for every control, so the number of keys
        // depends on the controls and not on what the language fills in.
        texts.insert(name + QStringLiteral(" hint"), control->toolTip());
        texts.insert(name + QStringLiteral(" spoken name"), spokenName(const_cast<QWidget *>(control)));
        texts.insert(name + QStringLiteral(" spoken description"), control->accessibleDescription());
    }
    return texts;
}

// Both windows as a start shows them, the editor activated on a party of
// six with item editing stored as off, so that it has its hints and a
// check of the box asks.
struct Windows
{
    // Both members are already built when this body runs, so the settings and the save are written
    // after the windows exist but before open() is called.
    Windows()
    {
        QFile settings(editor.settingsPath());
        if (!settings.open(QIODevice::WriteOnly) || settings.write("[param]\ncb1=0\n") < 0)
            qFatal("cannot write the settings");
        // Closing flushes the setting to disk, so that it is there in full before the save is
        // opened.
        settings.close();
        QByteArray bytes = testsupport::saveBytes();
        testsupport::putByte(bytes, testsupport::PartySize, 6);
        editor.open(editor.saveWith(QStringLiteral("konung3.sa0"), bytes));
    }

    // The two maps can be joined without loss because the keys start with the window's name, Form1
    // or Form2.
    QHash<QString, QString> texts() const
    {
        QHash<QString, QString> all = textsOf(editor.form.get());
        all.insert(textsOf(&chooser));
        return all;
    }

    // Must be declared before chooser: members are built in this order, and chooser's initializer
    // uses the backups and the form of editor. In reverse, editor outlives chooser.
    EditorFixture editor;
    app::SlotChooser chooser{editor.backups, *editor.form};
};

// What differs between the languages, as UTF-8 literals, so that the tables can be constexpr; each
// use converts with QString::fromUtf8. refusalStart and missingReason are only the two ends of a
// message, with the path in between, and so they carry the opening and the closing quotation mark.
struct Expected
{
    const char *saveButton;
    const char *levelHint;
    const char *member6;
    const char *chooseMember;
    const char *warning;
    const char *folderListQuestion;
    const char *openButton;
    const char *cancelButton;
    const char *folderDialogTitle;
    const char *refusalStart;
    const char *missingReason;
};

// Filled by position. All fields have the same type, so two swapped lines would still compile and
// show only as a failing comparison.
constexpr Expected Russian = {
    "СОХРАНИТЬ",
    "уровень",
    "Боец 6",
    "Выберите персонажа!",
    "Некорректное изменение этих параметров может привести к неприятным последствиям, подробности в readme.txt. "
    "Продолжить?",
    "Сохранённые игры найдены в нескольких папках. Какую открыть?",
    "Открыть",
    "Отмена",
    "Выберите папку игры",
    "Не удаётся открыть папку игры «",
    "»: нет такого файла или папки",
};

// Same order as in Russian. The tests pick one of the two tables and run the same comparisons on
// it.
constexpr Expected English = {
    "Save",
    "Level",
    "Ally 6",
    "Choose a character!",
    "Wrong values here can do the game harm; see readme.txt for details. Continue?",
    "Saved games were found in several folders. Open which one?",
    "Open",
    "Cancel",
    "Choose the game folder",
    "Cannot open the game folder \"",
    "\": No such file or directory",
};

} // namespace

// The texts are first recorded without a translation, then each row sets an environment, installs
// the translation for it and builds fresh windows to compare. A new text in a window needs no
// change here, since the windows are compared by key; only texts named in Expected are listed by
// hand.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void everyTextTranslated();
    void languageOfEnvironment_data();
    void languageOfEnvironment();
    void windowsInLanguage_data();
    void windowsInLanguage();
    void datesInTheRunsLanguage_data();
    void datesInTheRunsLanguage();

private:
    // The language variables as the run found them, back after each test.
    testsupport::EnvironmentScope m_environment;
    // The windows' texts as the layouts and the code give them, untranslated.
    QHash<QString, QString> m_sourceTexts;
};

// QtTest calls this before any test, so installTranslations() has not run yet and the windows show
// their source texts. Installing a translation earlier would spoil the reference the later rows
// compare with.
void TestTranslations::initTestCase()
{
    const Windows untranslated;
    m_sourceTexts = untranslated.texts();
    // Shows that the map is filled under the keys the tests use and that the texts in it really
    // are the Russian ones.
    QCOMPARE(m_sourceTexts.value(QStringLiteral("Form2 Button1 text")), QStringLiteral("СОХРАНИТЬ"));
}

// Called after every data row, also when a failed check has made the test function return early,
// so one row's variables do not reach the next.
void TestTranslations::cleanup()
{
    m_environment.restore();
}

void TestTranslations::everyTextTranslated()
{
    // lupdate over the program's sources, as the build's update_translations
    // runs it, into a copy: a text added, changed or removed since the file
    // was refreshed shows as a difference.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString stored = QStringLiteral(VELMORA_TS_DIR "/velmora_en.ts");
    const QString copy = work.filePath(QStringLiteral("velmora_en.ts"));
    QVERIFY(QFile::copy(stored, copy));
    // QFile::copy takes over the permissions, and a read-only source tree would leave a copy that
    // lupdate cannot write.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    // Error messages then come with readAll() too and appear in the failure text below.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // The options arrive as one string and are split at blanks, so a single option cannot contain
    // one. The "@" makes lupdate read the source paths from a list file.
    lupdate.start(QStringLiteral(VELMORA_LUPDATE),
                  QString::fromUtf8(VELMORA_LUPDATE_OPTIONS).split(QLatin1Char(' '), Qt::SkipEmptyParts)
                      + QStringList{QStringLiteral("@" VELMORA_TRANSLATED_SOURCES), QStringLiteral("-ts"), copy});
    // False if lupdate could not be started or takes longer than two minutes.
    QVERIFY(lupdate.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(lupdate.readAll());
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(output));

    const QHash<QString, Entry> refreshed = readEntries(copy);
    const QHash<QString, Entry> before = readEntries(stored);
    // A lower bound against an empty result: with few or no entries, the loop over them would find
    // no faults and the test would pass without having checked anything.
    QVERIFY2(refreshed.size() > 90, qPrintable(output));
    // Faults are collected rather than checked one by one, so a single run names them all.
    QStringList faults;
    for (auto it = refreshed.cbegin(); it != refreshed.cend(); ++it) {
        // A finished entry has no type. A text new in the sources comes out of lupdate as
        // "unfinished", one that has gone as "vanished" or "obsolete".
        if (!it->type.isEmpty() || it->translation.isEmpty())
            faults << QStringLiteral("%1 (%2)").arg(it.key(), it->type.isEmpty() ? "empty" : it->type);
        // The code's texts are written in Russian, as the layouts' are, and
        // a Russian run shows them untranslated; English is the translation.
        const QString source = it.key().section(QLatin1Char('|'), 1);
        // The source is everything after the first bar: "StartFolder|Выберите папку игры" gives
        // "Выберите папку игры", and a source with a bar of its own stays whole.
        if (!hasCyrillic(source))
            faults << QStringLiteral("%1 (the source is not Russian)").arg(it.key());
        if (hasCyrillic(it->translation))
            faults << QStringLiteral("%1 (translated as \"%2\")").arg(it.key(), it->translation);
    }
    // Catches entries that the refresh dropped altogether instead of marking them, which the loop
    // above cannot see.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!refreshed.contains(it.key()))
            faults << QStringLiteral("%1 (no longer in the sources)").arg(it.key());
    }
    // QHash iterates in no particular order; sorting keeps the message the same from run to run.
    faults.sort();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

    // The one translation the program carries.
    QCOMPARE(QDir(QStringLiteral(":/i18n")).entryList(), QStringList{QStringLiteral("velmora_en.qm")});
}

void TestTranslations::languageOfEnvironment_data()
{
    // Taken together, the rows ask for this: the first non-empty of LC_ALL, LC_MESSAGES and LANG
    // is the locale. None, C or POSIX means Russian, and so does ru of any country; the rest means
    // English. LANGUAGE goes before the locale, but only if there is one other than C.
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<Language>("language");

    const auto ru = Language::Russian;
    const auto en = Language::English;
    QTest::newRow("nothing chosen") << Environment{} << ru;
    QTest::newRow("LANG C") << Environment{{"LANG", "C"}} << ru;
    QTest::newRow("LANG POSIX") << Environment{{"LANG", "POSIX"}} << ru;
    QTest::newRow("LANG C.UTF-8") << Environment{{"LANG", "C.UTF-8"}} << ru;
    QTest::newRow("Russian desktop") << Environment{{"LANG", "ru_RU.UTF-8"}} << ru;
    QTest::newRow("Russian of Ukraine") << Environment{{"LANG", "ru_UA.UTF-8"}} << ru;
    QTest::newRow("bare ru") << Environment{{"LANG", "ru"}} << ru;
    QTest::newRow("English desktop") << Environment{{"LANG", "en_US.UTF-8"}} << en;
    QTest::newRow("British desktop") << Environment{{"LANG", "en_GB.UTF-8"}} << en;
    QTest::newRow("German desktop") << Environment{{"LANG", "de_DE.UTF-8"}} << en;
    QTest::newRow("Ukrainian desktop") << Environment{{"LANG", "uk_UA.UTF-8"}} << en;
    QTest::newRow("LC_ALL before LANG") << Environment{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ru_RU.UTF-8"}} << en;
    QTest::newRow("LC_ALL C before LANG") << Environment{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}} << ru;
    QTest::newRow("LC_MESSAGES before LANG")
        << Environment{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "en_US.UTF-8"}} << ru;
    QTest::newRow("empty LC_ALL passed over") << Environment{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}} << en;
    QTest::newRow("LANGUAGE before the locale") << Environment{{"LANGUAGE", "en"}, {"LANG", "ru_RU.UTF-8"}} << en;
    QTest::newRow("LANGUAGE Russian on English")
        << Environment{{"LANGUAGE", "ru_RU:en"}, {"LANG", "en_US.UTF-8"}} << ru;
    // The list is read from the left: "de" is passed over, "ru" is taken.
    QTest::newRow("LANGUAGE past one the program lacks")
        << Environment{{"LANGUAGE", "de:ru"}, {"LANG", "de_DE.UTF-8"}} << ru;
    // English although the locale is Russian: once LANGUAGE is heard, a list without a match does
    // not fall back to LANG.
    QTest::newRow("LANGUAGE of none the program has")
        << Environment{{"LANGUAGE", "de:fr"}, {"LANG", "ru_RU.UTF-8"}} << en;
    QTest::newRow("LANGUAGE unheard under C") << Environment{{"LANGUAGE", "en"}, {"LANG", "C"}} << ru;
    QTest::newRow("LANGUAGE unheard without a locale") << Environment{{"LANGUAGE", "en"}} << ru;
}

void TestTranslations::languageOfEnvironment()
{
    QFETCH(Environment, environment);
    QFETCH(Language, language);

    // The lookup is passed in, so these rows never touch the process environment. A name missing
    // from the hash gives an empty value.
    QCOMPARE(language::languageOf([&](const char *name) { return environment.value(name); }), language);
}

void TestTranslations::windowsInLanguage_data()
{
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<bool>("russian");

    QTest::newRow("C") << QByteArray("C") << true;
    QTest::newRow("ru_RU") << QByteArray("ru_RU.UTF-8") << true;
    QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << false;
    QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8") << false;
}

void TestTranslations::windowsInLanguage()
{
    QFETCH(QByteArray, lang);
    QFETCH(bool, russian);
    const Expected &expected = russian ? Russian : English;

    // As a start under that desktop language does.
    for (const char *name : LanguageVariables)
        m_environment.unset(name);
    m_environment.set("LANG", lang);
    // Has to come before the windows are built: a text already looked up is a plain string and
    // stays in the language it was looked up in.
    language::installTranslations(language::systemLanguage());
    Windows windows;
    EditorFixture &f = windows.editor;

    const QHash<QString, QString> texts = windows.texts();
    QCOMPARE(texts.value(QStringLiteral("Form2 Button1 text")), QString::fromUtf8(expected.saveButton));
    QCOMPARE(texts.value(QStringLiteral("Form2 Label1 hint")), QString::fromUtf8(expected.levelHint));
    QCOMPARE(texts.value(QStringLiteral("Form2 RadioButton6 text")), QString::fromUtf8(expected.member6));
    QCOMPARE(texts.value(QStringLiteral("Form1 Button4 text")), QStringLiteral("konung3.sa3"));
    QCOMPARE(texts.value(QStringLiteral("Form2 title")), QStringLiteral("Velmora"));
    // With equal counts, no control's texts have appeared or gone missing; the loop below walks
    // only the recorded keys and would not notice an extra one.
    QCOMPARE(texts.keys().size(), m_sourceTexts.keys().size());
    for (auto it = m_sourceTexts.cbegin(); it != m_sourceTexts.cend(); ++it) {
        const QString shown = texts.value(it.key());
        if (russian) {
            // The texts as written, the layouts' and the code's, byte for byte.
            QVERIFY2(shown == it.value(),
                     qPrintable(QStringLiteral("%1: \"%2\", not \"%3\"").arg(it.key(), shown, *it)));
        } else {
            // An empty text has no Cyrillic either, so the next check makes sure that a Russian
            // source became something and did not just vanish.
            QVERIFY2(!hasCyrillic(shown), qPrintable(QStringLiteral("%1: \"%2\"").arg(it.key(), shown)));
            if (hasCyrillic(it.value()))
                QVERIFY2(!shown.isEmpty(), qPrintable(it.key()));
        }
    }

    // No two controls that take the focus share a spoken name.
    for (const QWidget *window : {static_cast<QWidget *>(f.form.get()), static_cast<QWidget *>(&windows.chooser)}) {
        // Started afresh for each window, so the same name may occur once in both.
        QHash<QString, QString> names;
        for (QWidget *control : window->findChildren<QWidget *>()) {
            // Leaves out what the keyboard cannot reach, such as plain labels, which may repeat a
            // control's name.
            if (control->focusPolicy() == Qt::NoFocus)
                continue;
            // Lower case, because names that differ only in capitals sound the same.
            const QString name = spokenName(control).toLower();
            QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
            QVERIFY2(
                !names.contains(name),
                qPrintable(
                    QStringLiteral("%1 and %2 are both \"%3\"").arg(names.value(name), control->objectName(), name)));
            names.insert(name, control->objectName());
        }
    }

    // The plain message, the confirmation, and the error box, whose
    // framework texts are English in every language.
    BoxWatcher boxes({QStringLiteral("<Enter>"), QStringLiteral("<Escape>"), QStringLiteral("<Enter>")});
    f.click(f.w<QPushButton>("Button1"));
    f.click(f.w<QCheckBox>("CheckBox1"));
    f.click(f.member(0));
    f.edit("UROVEN")->setText(QStringLiteral("12a"));
    f.click(f.w<QPushButton>("Button1"));
    // Retries for a while, so a box that is answered only once the event loop runs is still
    // counted. The size must be right before seen is indexed.
    QTRY_COMPARE(boxes.seen.size(), 3);
    const QStringList ok{QStringLiteral("OK")};
    QCOMPARE(boxes.seen[0].title, QStringLiteral("Velmora"));
    QCOMPARE(boxes.seen[0].text, QString::fromUtf8(expected.chooseMember));
    QCOMPARE(boxes.seen[0].buttons, ok);
    QCOMPARE(boxes.seen[1].title, QStringLiteral("Warning"));
    QCOMPARE(boxes.seen[1].text, QString::fromUtf8(expected.warning));
    QCOMPARE(boxes.seen[1].buttons, QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
    QCOMPARE(boxes.seen[2].title, QStringLiteral("Velmora"));
    QCOMPARE(boxes.seen[2].text, QStringLiteral("'12a' is not a valid integer value."));
    QCOMPARE(boxes.seen[2].buttons, ok);

    // Our own: the list of game folders, the folder dialog's title and the
    // refusal of a file argument.
    app::GameFolderList list({{"/games/one", {}}, {"/games/two", {}}});
    QCOMPARE(list.windowTitle(), QStringLiteral("Velmora"));
    QCOMPARE(list.findChild<QLabel *>()->text(), QString::fromUtf8(expected.folderListQuestion));
    const auto *buttons = list.findChild<QDialogButtonBox *>();
    QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QString::fromUtf8(expected.openButton));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(expected.cancelButton));
    const QTreeWidgetItem *header = list.findChild<QTreeWidget *>()->headerItem();
    // The headers of both columns are joined, so an English run fails if either of them is still
    // Russian.
    QCOMPARE(hasCyrillic(header->text(0) + header->text(1)), russian);
    // Looks the title up directly, without opening the dialog. Context and source text must match
    // the translation's entry exactly; otherwise translate() returns the Russian source, which is
    // also how the Russian rows get theirs.
    QCOMPARE(QCoreApplication::translate("StartFolder", "Выберите папку игры"),
             QString::fromUtf8(expected.folderDialogTitle));

    // A file that exists but is no saved game, so the refusal is not about a missing path; that
    // case follows with "gone", where only the end of the message is compared.
    const QString notes = f.gamePath(QStringLiteral("notes.txt"));
    QVERIFY(testsupport::writeFile(notes, "notes"));
    const app::StartRequest refused = app::readCommandLine({"velmora", QFile::encodeName(notes)});
    QCOMPARE(refused.action, app::StartRequest::Action::Refuse);
    QVERIFY2(refused.text().startsWith(QString::fromUtf8(expected.refusalStart)), qPrintable(refused.text()));
    QCOMPARE(hasCyrillic(refused.text()), russian);
    const QString missing
        = app::readCommandLine({"velmora", QFile::encodeName(f.gamePath(QStringLiteral("gone")))}).text();
    QVERIFY2(missing.endsWith(QString::fromUtf8(expected.missingReason)), qPrintable(missing));
}

void TestTranslations::datesInTheRunsLanguage_data()
{
    // The environment decides the run's language, the locale the way dates are written. They are
    // separate columns because a Russian run writes the Russian form whatever the locale, while an
    // English run follows the desktop.
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<QString>("locale"); // the desktop's, as Qt takes it at start
    QTest::addColumn<QString>("expected");

    // Its seconds, and no time zone (which the long time format of most
    // languages ends with).
    const QString russian = QStringLiteral("04.03.2026 13:07:45");
    QTest::newRow("Russian run, no locale chosen") << Environment{} << "C" << russian;
    QTest::newRow("Russian run on C") << Environment{{"LANG", "C.UTF-8"}} << "C" << russian;
    QTest::newRow("Russian desktop") << Environment{{"LANG", "ru_RU.UTF-8"}} << "ru_RU" << russian;
    // The row that tells the two apart: the locale alone would give "3/4/26 1:07:45 PM".
    QTest::newRow("Russian run on an English locale")
        << Environment{{"LANGUAGE", "ru"}, {"LANG", "en_US.UTF-8"}} << "en_US" << russian;
    QTest::newRow("American desktop") << Environment{{"LANG", "en_US.UTF-8"}} << "en_US"
                                      << "3/4/26 1:07:45 PM";
    QTest::newRow("British desktop") << Environment{{"LANG", "en_GB.UTF-8"}} << "en_GB"
                                     << "04/03/2026 13:07:45";
    QTest::newRow("German desktop, English run") << Environment{{"LANG", "de_DE.UTF-8"}} << "de_DE"
                                                 << "04.03.26 13:07:45";
    // The run's texts are English, yet the marks for hour, minute and second come from the
    // Japanese locale.
    QTest::newRow("Japanese desktop, English run") << Environment{{"LANG", "ja_JP.UTF-8"}} << "ja_JP"
                                                   << "2026/03/04 13時07分45秒";
    QTest::newRow("Korean desktop, English run") << Environment{{"LANG", "ko_KR.UTF-8"}} << "ko_KR"
                                                 << "26. 3. 4. 오후 1시 7분 45초";
}

// One way of writing a date in a run, in the slot chooser's hints and the
// list of game folders alike.
void TestTranslations::datesInTheRunsLanguage()
{
    QFETCH(Environment, environment);
    QFETCH(QString, locale);
    QFETCH(QString, expected);

    for (const char *name : LanguageVariables)
        m_environment.unset(name);
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        m_environment.set(it.key().constData(), it.value());
    // A default-constructed QLocale holds the current default, kept here to be put back further
    // down.
    const QLocale before;
    // The variables above change after Qt has taken its locale at start, so the default is set by
    // hand to what such a start would have.
    QLocale::setDefault(QLocale(locale));
    language::installTranslations(language::systemLanguage());
    // Day and month differ and the hour is past noon, so the expected texts show both the order of
    // the date and a 12-hour or 24-hour clock: 3/4/26 with PM against 04/03/2026 with 13.
    const QDateTime when(QDate(2026, 3, 4), QTime(13, 7, 45));

    QString hint;
    {
        Windows windows;
        QFile slot(windows.editor.gamePath(QStringLiteral("konung3.sa0")));
        // The file time can be set only on an open file, and ReadWrite opens it without emptying
        // the save that Windows has just written.
        QVERIFY(slot.open(QIODevice::ReadWrite) && slot.setFileTime(when, QFileDevice::FileModificationTime));
        slot.close();
        // Comes after the new file time, since the hint read next has to show it.
        windows.chooser.enableAvailableSlots();
        hint = windows.chooser.findChild<QPushButton *>(QStringLiteral("Button1"))->toolTip();
    }
    // The same moment as seconds since the epoch, so that both places have to write one and the
    // same date.
    app::GameFolderList list({{"/games/one", {when.toSecsSinceEpoch(), 0}}});
    const QString folderTime = list.findChild<QTreeWidget *>()->topLevelItem(0)->text(1);
    QLocale::setDefault(before);

    // The date is the hint's last line; a hint of a single line would be taken whole.
    QCOMPARE(hint.split(QLatin1Char('\n')).last(), expected);
    QCOMPARE(folderTime, expected);
}

// Creates the application object that the widgets need before the first slot runs. The include
// after it is required because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
