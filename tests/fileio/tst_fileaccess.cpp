// Reads with a bound: a file that holds more than the bound reads as
// nothing rather than as its first part.

// lib
#include "fileaccess.h"
#include "files.h"

// Qt
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr std::size_t Bound = 100;

} // namespace

class TestFileAccess : public QObject
{
    Q_OBJECT

private slots:
    void readBounded_data();
    void readBounded();
};

void TestFileAccess::readBounded_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("read");

    QTest::newRow("empty") << 0 << true;
    QTest::newRow("one byte") << 1 << true;
    QTest::newRow("one byte short of the bound") << int(Bound) - 1 << true;
    QTest::newRow("exactly the bound") << int(Bound) << true;
    QTest::newRow("one byte past the bound") << int(Bound) + 1 << false;
    QTest::newRow("far past the bound") << int(Bound) * 1000 << false;
}

void TestFileAccess::readBounded()
{
    QFETCH(int, size);
    QFETCH(bool, read);

    const QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString path = dir.filePath(QStringLiteral("file"));
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    QVERIFY(testsupport::writeFile(path, bytes));

    const fileio::FileDescriptor file = fileio::openRegularFile(path.toStdString(), O_RDONLY);
    const std::optional<std::string> got = fileio::readBounded(file.get(), Bound);
    QCOMPARE(got.has_value(), read);
    if (read)
        QCOMPARE(QByteArray::fromStdString(*got), bytes);
}

QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_fileaccess.moc"
