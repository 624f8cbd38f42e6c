// lib
#include "displayplatform.h"

// Qt
#include <QTest>

using platform::DisplayEnvironment;

class TestDisplayPlatform : public QObject
{
    Q_OBJECT

private slots:
    void preferredPlatform_data();
    void preferredPlatform();
    void appliedToTheEnvironment();
};

void TestDisplayPlatform::preferredPlatform_data()
{
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("expected"); // empty: Qt's own choice
    QTest::addColumn<bool>("hasDisplay");

    QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << QByteArray(":0") << QByteArray()
                                 << QByteArray() << true;
    QTest::newRow("Wayland session with X11") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0")
                                              << QByteArray() << QByteArray("xcb") << true;
    QTest::newRow("Wayland display without a session type, with X11")
        << QByteArray("wayland-0") << QByteArray() << QByteArray(":1") << QByteArray() << QByteArray("xcb") << true;
    QTest::newRow("Wayland session type alone, with X11")
        << QByteArray() << QByteArray("wayland") << QByteArray(":0") << QByteArray() << QByteArray("xcb") << true;
    QTest::newRow("Wayland session without X11")
        << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray() << QByteArray() << QByteArray() << true;
    QTest::newRow("Wayland session, empty DISPLAY")
        << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray("") << QByteArray() << QByteArray() << true;
    QTest::newRow("user chose wayland") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0")
                                        << QByteArray("wayland") << QByteArray() << true;
    QTest::newRow("user chose offscreen") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0")
                                          << QByteArray("offscreen") << QByteArray() << true;
    QTest::newRow("empty QT_QPA_PLATFORM is no choice")
        << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray("") << QByteArray("xcb")
        << true;
    QTest::newRow("user's platform without any display")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray("offscreen") << QByteArray() << true;
    QTest::newRow("no display at all") << QByteArray() << QByteArray("tty") << QByteArray() << QByteArray()
                                       << QByteArray() << false;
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
    QCOMPARE(platform::preferredQtPlatform(environment), expected);
    QCOMPARE(platform::hasDisplay(environment), hasDisplay);
}

// The choice reaches Qt only through QT_QPA_PLATFORM; a user's value stays.
void TestDisplayPlatform::appliedToTheEnvironment()
{
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":0");
    qunsetenv("QT_QPA_PLATFORM");
    platform::applyPreferredQtPlatform();
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));

    qputenv("QT_QPA_PLATFORM", "wayland");
    platform::applyPreferredQtPlatform();
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland"));

    qunsetenv("DISPLAY");
    qunsetenv("QT_QPA_PLATFORM");
    platform::applyPreferredQtPlatform();
    QVERIFY2(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), qgetenv("QT_QPA_PLATFORM").constData());
}

QTEST_GUILESS_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
