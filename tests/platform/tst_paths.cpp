// lib
#include "paths.h"

// Qt
#include <QDir>
#include <QFileInfo>
#include <QTest>

class TestPaths : public QObject
{
    Q_OBJECT

public:
    // What ExecutableDir() said before the application object existed,
    // when only the kernel can tell.
    explicit TestPaths(QString beforeApplication)
        : m_beforeApplication(std::move(beforeApplication))
    {
    }

private slots:
    void isTheFolderOfTheRunningProgram_data();
    void isTheFolderOfTheRunningProgram();
    void testingOverrideAndRestore();
    void settingsFileLivesBesideTheProgram();

private:
    QString m_beforeApplication;
};

void TestPaths::isTheFolderOfTheRunningProgram_data()
{
    QTest::addColumn<QString>("dir");
    QTest::newRow("before the application object") << m_beforeApplication;
    QTest::newRow("with the application object") << platform::ExecutableDir();
}

void TestPaths::isTheFolderOfTheRunningProgram()
{
    QFETCH(QString, dir);
    // The build puts this test beside its CMakeLists; compare canonical paths
    // since either side may run through a symbolic link.
    const QString expected = QFileInfo(QStringLiteral(VELMORA_TEST_BINARY_DIR)).canonicalFilePath();
    QVERIFY2(!expected.isEmpty(), VELMORA_TEST_BINARY_DIR);
    QCOMPARE(QFileInfo(dir).canonicalFilePath(), expected);
    QVERIFY2(!dir.endsWith(QLatin1Char('/')), qPrintable(dir));
}

void TestPaths::testingOverrideAndRestore()
{
    const QString real = platform::ExecutableDir();
    platform::SetExecutableDirForTesting(QStringLiteral("/nonexistent/velmora"));
    QCOMPARE(platform::ExecutableDir(), QStringLiteral("/nonexistent/velmora"));
    platform::SetExecutableDirForTesting(QString());
    QCOMPARE(platform::ExecutableDir(), real);
}

void TestPaths::settingsFileLivesBesideTheProgram()
{
    QCOMPARE(platform::SettingsFilePath(), platform::ExecutableDir() + QStringLiteral("/kn3.ini"));
}

int main(int argc, char *argv[])
{
    const QString beforeApplication = platform::ExecutableDir();
    QCoreApplication app(argc, argv);
    TestPaths test(beforeApplication);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_paths.moc"
