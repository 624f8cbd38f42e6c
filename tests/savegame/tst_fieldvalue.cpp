// lib
#include "fieldvalue.h"

// Qt
#include <QTest>

using namespace savegame;

class TestFieldValue : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void rejected_data();
    void rejected();
};

void TestFieldValue::accepted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("plain") << QByteArray("300") << 300;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("plus sign") << QByteArray("+31") << 31;
    QTest::newRow("minus one") << QByteArray("-1") << -1;
    QTest::newRow("leading spaces") << QByteArray("  12") << 12;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
    QTest::newRow("dollar hex") << QByteArray("$ff") << 255;
    QTest::newRow("x hex") << QByteArray("x1F") << 31;
    QTest::newRow("X hex") << QByteArray("X1f") << 31;
    QTest::newRow("0x hex") << QByteArray("0x1f") << 31;
    QTest::newRow("0X hex") << QByteArray("0X1f") << 31;
    QTest::newRow("hex all ones is -1") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("hex top bit") << QByteArray("$80000000") << int(-2147483647 - 1);
    QTest::newRow("hex leading zero beyond eight digits") << QByteArray("$0FFFFFFFF") << -1;
    QTest::newRow("hex after spaces") << QByteArray(" $10") << 16;
}

void TestFieldValue::accepted()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QCOMPARE(parseFieldValue(text.toStdString()), value);
}

void TestFieldValue::rejected_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("spaces only") << QByteArray("   ");
    QTest::newRow("trailing space") << QByteArray("12 ");
    QTest::newRow("leading tab") << QByteArray("\t12");
    QTest::newRow("letter after digits") << QByteArray("12a");
    QTest::newRow("exponent") << QByteArray("1e3");
    QTest::newRow("decimal point") << QByteArray("1.0");
    QTest::newRow("sign only") << QByteArray("-");
    QTest::newRow("two signs") << QByteArray("+-1");
    QTest::newRow("space after sign") << QByteArray("- 1");
    QTest::newRow("prefix only") << QByteArray("0x");
    QTest::newRow("dollar only") << QByteArray("$");
    QTest::newRow("sign before dollar") << QByteArray("-$1F");
    QTest::newRow("sign before 0x") << QByteArray("-0x1F");
    QTest::newRow("one too large") << QByteArray("2147483648");
    QTest::newRow("one too small") << QByteArray("-2147483649");
    QTest::newRow("far too large") << QByteArray("99999999999999999999");
    QTest::newRow("nine hex digits") << QByteArray("$100000000");
    QTest::newRow("bad hex digit") << QByteArray("$fg");
}

// The message names the text exactly as typed, blanks included.
void TestFieldValue::rejected()
{
    QFETCH(QByteArray, text);
    try {
        const int value = parseFieldValue(text.toStdString());
        QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(value)));
    } catch (const ConversionError &e) {
        QCOMPARE(QByteArray(e.what()), "'" + text + "' is not a valid integer value");
    }
}

QTEST_GUILESS_MAIN(TestFieldValue)
#include "tst_fieldvalue.moc"
