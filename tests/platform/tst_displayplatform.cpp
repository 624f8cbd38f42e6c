// lib
#include "displayplatform.h"
#include "environment.h"

// Qt
#include <QTest>

using platform::DisplayEnvironment;

class TestDisplayPlatform : public QObject
{
    Q_OBJECT

private slots:
    void preferredPlatform_data();
    void preferredPlatform();
    void appliedToTheEnvironment_data();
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

void TestDisplayPlatform::appliedToTheEnvironment_data()
{
    // In a Wayland session; null: unset.
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("before"); // QT_QPA_PLATFORM
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("X11 beside Wayland") << QByteArray(":0") << QByteArray() << QByteArray("xcb");
    QTest::newRow("the user's value stays") << QByteArray(":0") << QByteArray("wayland") << QByteArray("wayland");
    QTest::newRow("without X11 nothing is set") << QByteArray() << QByteArray() << QByteArray();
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
    platform::applyPreferredQtPlatform();
    QCOMPARE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), !after.isNull());
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), after);
}

QTEST_GUILESS_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
