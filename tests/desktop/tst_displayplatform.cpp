// lib
#include "displayplatform.h"
#include "environment.h"

// Qt
#include <QTest>

using desktop::DisplayEnvironment;

// Checks how the program picks a Qt platform from the display settings around it, and what it says
// when no display can be used. The choice is tested twice: on a DisplayEnvironment filled by hand,
// and through the process environment, where applyPreferredQtPlatform has to leave its result in
// QT_QPA_PLATFORM. The failure text is built from the same kind of environment plus a list of
// platform plugins, so no real display is needed. The last test swaps the process-wide message
// handler and must put it back before it compares anything.
class TestDisplayPlatform : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row, so the two names must be changed together.
    void preferredPlatform_data();
    void preferredPlatform();
    void appliedToTheEnvironment_data();
    void appliedToTheEnvironment();
    void noDisplayText_data();
    void noDisplayText();
    void messagesOfAStartAreToldAfterIt();
};

void TestDisplayPlatform::preferredPlatform_data()
{
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("expected"); // empty: Qt's own choice
    QTest::addColumn<bool>("hasDisplay");

    // The first four values stand in the order of DisplayEnvironment's members: Wayland display,
    // session type, X display, platform asked for.
    QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << QByteArray(":0") << QByteArray()
                                 << QByteArray("xcb") << true;
    // With both displays at hand the answer is a list, which Qt tries from left to right: X11
    // first, Wayland if that cannot start.
    QTest::newRow("Wayland session with X11") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0")
                                              << QByteArray() << QByteArray("xcb;wayland") << true;
    QTest::newRow("Wayland display without a session type, with X11")
        << QByteArray("wayland-0") << QByteArray() << QByteArray(":1") << QByteArray() << QByteArray("xcb;wayland")
        << true;
    // The session type is enough to add wayland to the list, even with no Wayland display named.
    QTest::newRow("Wayland session type alone, with X11") << QByteArray() << QByteArray("wayland") << QByteArray(":0")
                                                          << QByteArray() << QByteArray("xcb;wayland") << true;
    QTest::newRow("Wayland session without X11") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray()
                                                 << QByteArray() << QByteArray("wayland") << true;
    QTest::newRow("Wayland display without a session type or X11")
        << QByteArray("wayland-1") << QByteArray() << QByteArray() << QByteArray() << QByteArray("wayland") << true;
    // A DISPLAY that is set but empty counts as none, so xcb is left out, just as in the row with
    // a null value.
    QTest::newRow("Wayland session, empty DISPLAY") << QByteArray("wayland-0") << QByteArray("wayland")
                                                    << QByteArray("") << QByteArray() << QByteArray("wayland") << true;
    // Any non-empty platform of the user's gives an empty answer, which leaves the choice to Qt
    // and so to the user's value.
    QTest::newRow("user chose wayland") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0")
                                        << QByteArray("wayland") << QByteArray() << true;
    QTest::newRow("user chose offscreen") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0")
                                          << QByteArray("offscreen") << QByteArray() << true;
    QTest::newRow("empty QT_QPA_PLATFORM is no choice")
        << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray("")
        << QByteArray("xcb;wayland") << true;
    // hasDisplay is true here with no display named at all: a platform such as offscreen needs
    // none.
    QTest::newRow("user's platform without any display")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray("offscreen") << QByteArray() << true;
    QTest::newRow("no display at all") << QByteArray() << QByteArray("tty") << QByteArray() << QByteArray()
                                       << QByteArray() << false;
    // Unlike the row with DISPLAY set, the session type alone is no display, so nothing is
    // preferred and hasDisplay is false.
    QTest::newRow("Wayland session type without any display")
        << QByteArray() << QByteArray("wayland") << QByteArray() << QByteArray() << QByteArray() << false;
}

void TestDisplayPlatform::preferredPlatform()
{
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, expected);
    QFETCH(bool, hasDisplay);

    const DisplayEnvironment environment{waylandDisplay, sessionType, display, qpaPlatform};
    // QByteArray compares a null and an empty value as equal, so this does not tell the two apart.
    QCOMPARE(desktop::preferredQtPlatform(environment), expected);
    QCOMPARE(desktop::hasDisplay(environment), hasDisplay);
}

void TestDisplayPlatform::appliedToTheEnvironment_data()
{
    // In a Wayland session; null: unset.
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("before"); // QT_QPA_PLATFORM
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("X11 beside Wayland") << QByteArray(":0") << QByteArray() << QByteArray("xcb;wayland");
    // The value is the same before and after: a list written over it would read xcb;wayland here.
    QTest::newRow("the user's value stays") << QByteArray(":0") << QByteArray("wayland") << QByteArray("wayland");
    QTest::newRow("without X11, Wayland alone") << QByteArray() << QByteArray() << QByteArray("wayland");
}

// The choice reaches Qt only through QT_QPA_PLATFORM.
void TestDisplayPlatform::appliedToTheEnvironment()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    testsupport::EnvironmentScope environment;
    environment.set("WAYLAND_DISPLAY", "wayland-0");
    environment.set("DISPLAY", display);
    environment.set("QT_QPA_PLATFORM", before);
    desktop::applyPreferredQtPlatform();
    // Asked separately because qgetenv gives an empty value both for a variable that is unset and
    // for one set to nothing.
    QCOMPARE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), !after.isNull());
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), after);
}

void TestDisplayPlatform::noDisplayText_data()
{
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("qpaPlatform");   // what Qt was asked for
    QTest::addColumn<QByteArrayList>("available"); // empty: not known
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("expected");

    // The two lists differ in the Wayland entries alone, so a row can switch between a missing
    // plugin and a display that does not answer.
    const QByteArrayList withoutWayland{"eglfs", "minimal", "offscreen", "xcb"};
    const QByteArrayList withWayland{"eglfs", "minimal", "offscreen", "wayland", "wayland-egl", "xcb"};
    QTest::newRow("no display set") << QByteArray() << QByteArray() << QByteArray() << QByteArrayList() << false
                                    << "no display to show the windows on: neither DISPLAY nor WAYLAND_DISPLAY is set.";
    // The missing plugin is named in place of the display, though WAYLAND_DISPLAY is set. DISPLAY
    // was not among the platforms tried, and its absence is added at the end.
    QTest::newRow("Wayland without its plugin")
        << QByteArray("wayland-0") << QByteArray() << QByteArray("wayland") << withoutWayland << false
        << "no display to show the windows on: Qt's Wayland platform plugin is not installed (package qt6-wayland); "
           "DISPLAY is not set.";
    QTest::newRow("Wayland without its plugin, in Russian")
        << QByteArray("wayland-0") << QByteArray() << QByteArray("wayland") << withoutWayland << true
        << QString::fromUtf8("нет экрана, на котором показать окна: модуль платформы Wayland для Qt не установлен "
                             "(пакет qt6-wayland); DISPLAY не задан.");
    QTest::newRow("Wayland display that does not answer")
        << QByteArray("wayland-1") << QByteArray() << QByteArray("wayland") << withWayland << false
        << "no display to show the windows on: the Wayland display wayland-1 cannot be reached; DISPLAY is not set.";
    // An empty list means unknown, not that nothing is installed, so the text falls back to the
    // unreachable display.
    QTest::newRow("plugins not known: no plugin is said to be missing")
        << QByteArray("wayland-1") << QByteArray() << QByteArray("wayland") << QByteArrayList() << false
        << "no display to show the windows on: the Wayland display wayland-1 cannot be reached; DISPLAY is not set.";
    QTest::newRow("both displays fail, in the order tried")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb;wayland") << withWayland << false
        << "no display to show the windows on: the X display :0 cannot be reached; the Wayland display wayland-0 "
           "cannot be reached.";
    // Whatever follows the colon is cut off before the platform is recognized, and an unset
    // WAYLAND_DISPLAY is told as wayland-0, the name Wayland clients default to.
    QTest::newRow("Wayland's default display, a platform's arguments")
        << QByteArray() << QByteArray() << QByteArray("wayland:option=1") << withWayland << false
        << "no display to show the windows on: the Wayland display wayland-0 cannot be reached; DISPLAY is not set.";
    // A platform that is neither X11 nor Wayland is told by its own name, and the list is still
    // followed to its next entry.
    QTest::newRow("the user's platform, then X11")
        << QByteArray() << QByteArray(":3") << QByteArray("velmora-none;xcb") << withWayland << false
        << "no display to show the windows on: the Qt platform velmora-none that QT_QPA_PLATFORM names cannot "
           "start; the X display :3 cannot be reached.";
    // The reason for xcb and the closing remark on DISPLAY would be the same sentence here, so it
    // must appear once.
    QTest::newRow("X11 chosen without DISPLAY, said once")
        << QByteArray() << QByteArray() << QByteArray("xcb") << withWayland << false
        << "no display to show the windows on: DISPLAY is not set.";
    QTest::newRow("X11 without its plugin")
        << QByteArray() << QByteArray(":0") << QByteArray("xcb") << QByteArrayList{"offscreen"} << false
        << "no display to show the windows on: Qt's X11 platform plugin is not installed (package libqt6gui6).";
}

void TestDisplayPlatform::noDisplayText()
{
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArrayList, available);
    QFETCH(bool, russian);
    QFETCH(QString, expected);

    // The session type is wayland in all rows, even those about X11: the text has to follow the
    // platforms asked for, not the session.
    const DisplayEnvironment environment{waylandDisplay, QByteArray("wayland"), display, qpaPlatform};
    QCOMPARE(desktop::noDisplayText(environment, available,
                                    russian ? language::Language::Russian : language::Language::English),
             expected);
}

namespace {
// Kept outside the test because a Qt message handler is a plain function and cannot capture a
// local list.
QStringList told;
void tell(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    told.append(QString::fromUtf8(context.category) + QStringLiteral(": ") + message);
}
} // namespace

// Qt's warnings of a start that goes well are not lost, only held back:
// they reach the handler there was before, once the start is done.
void TestDisplayPlatform::messagesOfAStartAreToldAfterIt()
{
    told.clear();
    // Installed before the start, so that it is the handler the start finds and has to hand the
    // messages on to.
    const QtMessageHandler before = qInstallMessageHandler(tell);
    QStringList toldDuringTheStart;
    desktop::startOnDisplay(
        [&] {
            qWarning("held back");
            // A copy taken inside the start: a warning passed on at once would already be in it.
            toldDuringTheStart = told;
        },
        language::Language::English);
    qWarning("after the start");
    // Put back before the comparisons, since a failing QCOMPARE returns from the test and would
    // leave tell installed.
    qInstallMessageHandler(before);

    QCOMPARE(toldDuringTheStart, QStringList());
    // The order matters too: the held message comes before the later one, and the later one shows
    // that tell is in place again after the start.
    QCOMPARE(told, (QStringList{QStringLiteral("default: held back"), QStringLiteral("default: after the start")}));
}

// Runs on a QCoreApplication, which loads no platform plugin, so the tests work without a display
// and may change QT_QPA_PLATFORM freely.
QTEST_GUILESS_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
