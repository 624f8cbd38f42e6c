// The program started where no display platform can start: one line on
// standard error naming what is missing, and exit code 1, not Qt's abort
// with its own lines. Run on a machine with Qt's Wayland platform plugin
// installed (scripts/packages.txt has it).

// Qt
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Each data row is one run of the real program as a child process, in an environment built from
// nothing but a few base variables and the row's own.
class TestNoDisplay : public QObject
{
    Q_OBJECT

private slots:
    void oneLineAndExitCode_data();
    void oneLineAndExitCode();
};

void TestNoDisplay::oneLineAndExitCode_data()
{
    // Entries of the form NAME=value, set on top of the base environment.
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("expected"); // standard error

    QTest::newRow("no display set") << QStringList()
                                    << "velmora: no display to show the windows on: neither DISPLAY nor "
                                       "WAYLAND_DISPLAY is set.\n";
    // A socket name the runtime folder, made here, does not hold.
    QTest::newRow("Wayland alone, its display not there")
        << QStringList{QStringLiteral("WAYLAND_DISPLAY=velmora-none")}
        << "velmora: no display to show the windows on: the Wayland display velmora-none cannot be reached; "
           "DISPLAY is not set.\n";
    QTest::newRow("X11 and Wayland, neither there")
        << QStringList{QStringLiteral("WAYLAND_DISPLAY=velmora-none"), QStringLiteral("DISPLAY=/nonexistent/x:0")}
        << "velmora: no display to show the windows on: the X display /nonexistent/x:0 cannot be reached; the "
           "Wayland display velmora-none cannot be reached.\n";
    QTest::newRow("the user's platform, no such plugin")
        << QStringList{QStringLiteral("QT_QPA_PLATFORM=velmora-none")}
        << "velmora: no display to show the windows on: the Qt platform velmora-none that QT_QPA_PLATFORM names "
           "cannot start; DISPLAY is not set.\n";
    // LANG replaces the base en_US.UTF-8 here; the C locale names no language, and the message is
    // then expected in Russian.
    QTest::newRow("in Russian where no language is chosen")
        << QStringList{QStringLiteral("WAYLAND_DISPLAY=velmora-none"), QStringLiteral("LANG=C.UTF-8")}
        << QString::fromUtf8("velmora: нет экрана, на котором показать окна: экран Wayland velmora-none "
                             "недоступен; DISPLAY не задан.\n");
}

void TestNoDisplay::oneLineAndExitCode()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, expected);

    // Fresh for each row and declared before the process, so both folders outlast it. The runtime
    // folder is empty, hence no Wayland socket can be found in it.
    QTemporaryDir home;
    QTemporaryDir runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    // Begins empty instead of copying the system environment: a DISPLAY, WAYLAND_DISPLAY or
    // QT_QPA_PLATFORM from the session running the tests would otherwise reach the program and
    // change the outcome.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    // Sanitizer settings are passed on by hand, since the child inherits nothing.
    for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(name))
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    // Split at the first '=', so a value may hold further ones. This runs after the base variables
    // are set, because a later insert replaces an earlier one.
    for (const QString &variable : variables) {
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        environment.insert(variable.left(equals), variable.mid(equals + 1));
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(VELMORA_PROGRAM), QStringList());
    // False after 60 seconds or if the program could not start, so one that opens its windows and
    // keeps running fails here.
    QVERIFY(program.waitForFinished(60000));
    const QString error = QString::fromLocal8Bit(program.readAllStandardError());
    // Checked before the exit code, which means something only after a normal exit; an abort
    // counts as a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // The whole text is compared, so any extra line from Qt fails the row.
    QCOMPARE(error, expected);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

// Without a GUI application object the test itself needs no display.
QTEST_GUILESS_MAIN(TestNoDisplay)
#include "tst_nodisplay.moc"
