// lib
#include "messagebox.h"

// Qt
#include <QTest>

// The error box adds a full stop to a message whose last character's code
// lies above the full stop's, so letters and digits get one and "." or "!"
// do not.
class TestErrorBox : public QObject
{
    Q_OBJECT

private slots:
    void fullStop_data();
    void fullStop();
};

void TestErrorBox::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "File not found"
                            << "File not found.";
    QTest::newRow("digit") << "I/O error 5"
                           << "I/O error 5.";
    QTest::newRow("Cyrillic letter") << QStringLiteral("Ошибка") << QStringLiteral("Ошибка.");
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation mark") << "Stop!"
                                      << "Stop!";
    QTest::newRow("blank") << "'12 ' is not a valid integer value "
                           << "'12 ' is not a valid integer value ";
    QTest::newRow("quote, below the full stop") << "'12 '"
                                                << "'12 '";
    QTest::newRow("slash, just above it") << "/usr/bin/"
                                          << "/usr/bin/.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestErrorBox::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(feedback::errorBoxText(message), shown);
}

QTEST_GUILESS_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
