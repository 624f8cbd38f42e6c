// The start-up asks only about the families it may draw in. Qt reports each
// family it matches a font against (qt.text.font.match); a family the system
// lacks costs a fallback search through every face, which a desktop holds
// thousands of.

// lib
#include "programwindows.h"
#include "slotchooser.h"
#include "uistyle.h"

// Qt
#include <QFontInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What Qt's font database logs while one lives.
class FontLog
{
public:
    FontLog()
    {
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("qt.text.font.match.debug=true"));
        m_previous = qInstallMessageHandler(record);
    }
    ~FontLog()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    FontLog(const FontLog &) = delete;
    FontLog &operator=(const FontLog &) = delete;

    // The families fonts were matched against, from the requests' "family:" lines.
    [[nodiscard]] static QStringList matchedFamilies()
    {
        static const QRegularExpression family(QStringLiteral("^\\s*family: (.*?) \\["),
                                               QRegularExpression::MultilineOption);
        QStringList families;
        for (const QString &line : s_lines) {
            for (const QRegularExpressionMatch &match : family.globalMatch(line))
                families << match.captured(1);
        }
        families.removeDuplicates();
        return families;
    }

private:
    static void record(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (QByteArray(context.category).startsWith("qt.text.font"))
            s_lines << message;
    }

    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TestFontLookup : public QObject
{
    Q_OBJECT

private slots:
    void lookupMatchesNoFont();
    void chooserMatchesOnlyItsFamilies();
};

void TestFontLookup::lookupMatchesNoFont()
{
    FontLog log;
    for (const char *layoutFamily : {"MS Sans Serif", "Arial", "Verdana", "Trebuchet MS"})
        QVERIFY(!look::installedFontFor(QLatin1String(layoutFamily)).family.isEmpty());
    QCOMPARE(look::installedFontFor(QStringLiteral("Arial")).family, QStringLiteral("Liberation Sans"));
    QCOMPARE(look::installedFontFor(QStringLiteral("Verdana")).family, QStringLiteral("DejaVu Sans"));
    QCOMPARE(FontLog::matchedFamilies(), QStringList());

    // The log does see a match where one is made.
    (void)QFontInfo(QFont(QStringLiteral("Liberation Sans"))).family();
    QCOMPARE(FontLog::matchedFamilies(), QStringList{QStringLiteral("Liberation Sans")});
}

void TestFontLookup::chooserMatchesOnlyItsFamilies()
{
    QTemporaryDir game;
    QVERIFY(game.isValid());
    QVERIFY(QDir::setCurrent(game.path()));
    FontLog log;
    app::ProgramWindows windows;
    windows.showSlotChooser();
    QVERIFY(QTest::qWaitForWindowExposed(&windows.slotChooser()));
    QCoreApplication::processEvents();

    const QStringList matched = FontLog::matchedFamilies();
    QVERIFY(!matched.isEmpty());
    for (const QString &family : matched)
        QVERIFY2(family == QLatin1String("Liberation Sans") || family == QLatin1String("DejaVu Sans"),
                 qPrintable(family + " was matched for the slot chooser"));
}

QTEST_MAIN(TestFontLookup)
#include "tst_fontlookup.moc"
