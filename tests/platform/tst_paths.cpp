// lib
#include "paths.h"

// Qt
#include <QDir>
#include <QFileInfo>
#include <QTest>

class TestExePath : public QObject
{
    Q_OBJECT

private slots:
    void isTheFolderOfTheRunningProgram();
    void testingOverrideAndRestore();
};

void TestExePath::isTheFolderOfTheRunningProgram()
{
    // The build puts this test beside its CMakeLists; compare canonical paths
    // since either side may run through a symbolic link.
    const QString expected = QFileInfo(QStringLiteral(VELMORA_TEST_BINARY_DIR)).canonicalFilePath();
    QVERIFY2(!expected.isEmpty(), VELMORA_TEST_BINARY_DIR);
    QCOMPARE(QFileInfo(platform::ExecutableDir()).canonicalFilePath(), expected);
    QVERIFY2(!platform::ExecutableDir().endsWith(QLatin1Char('/')), qPrintable(platform::ExecutableDir()));
}

void TestExePath::testingOverrideAndRestore()
{
    const QString real = platform::ExecutableDir();
    platform::SetExecutableDirForTesting(QStringLiteral("/nonexistent/velmora"));
    QCOMPARE(platform::ExecutableDir(), QStringLiteral("/nonexistent/velmora"));
    platform::SetExecutableDirForTesting(QString());
    QCOMPARE(platform::ExecutableDir(), real);
}

QTEST_GUILESS_MAIN(TestExePath)
#include "tst_paths.moc"
