// lib
#include "savefixture.h"
#include "savelayout.h"

// Qt
#include <QTest>

// Std
#include <optional>
#include <set>
#include <string>

using namespace savegame;

namespace {

// HeroId has no edit name to look up, so it is taken from its own constant. Other names go through
// fieldOfEdit, which throws std::out_of_range for an unknown one.
const LayoutRow &libraryRow(std::string_view edit)
{
    return edit == "HeroId" ? HeroId : fieldOfEdit(edit);
}

// The known fields with HeroId, which no edit shows.
QList<testsupport::Field> knownFields()
{
    QList<testsupport::Field> fields(std::begin(testsupport::Fields), std::end(testsupport::Fields));
    fields.append({"HeroId", testsupport::HeroIdOffset, 8});
    return fields;
}

} // namespace

// The library's table is compared with the fixture's field list in both directions:
// fieldPlacement() finds every known field in the library, and tableHoldsExactlyTheKnownFields()
// finds every library row among the known fields. A field missing on either side therefore fails.
class TestSaveLayout : public QObject
{
    Q_OBJECT

private slots:
    void fieldPlacement_data();
    void fieldPlacement();
    void tableHoldsExactlyTheKnownFields();
    void memberRecordBase_data();
    void memberRecordBase();
    void outOfRangeIsRaised();
    void heroName_data();
    void heroName();
};

void TestSaveLayout::fieldPlacement_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<uint>("heroOffset");
    QTest::addColumn<int>("bits");
    // The fixture's offsets count from the start of a member's record; adding HeroBase turns them
    // into file offsets for the hero.
    for (const testsupport::Field &f : knownFields())
        QTest::newRow(f.edit) << QString::fromLatin1(f.edit) << uint(testsupport::HeroBase + f.offset) << f.bits;
}

// The row's offset in the record and its width are the game's.
void TestSaveLayout::fieldPlacement()
{
    QFETCH(QString, edit);
    QFETCH(uint, heroOffset);
    QFETCH(int, bits);

    const LayoutRow &row = libraryRow(edit.toStdString());
    // The numeric value of the width enumerator is the number of bits, such as 8 for HeroId.
    QCOMPARE(int(row.width), bits);
    QCOMPARE(MemberRecordBase(0) + row.offset, std::uint64_t{heroOffset});
}

void TestSaveLayout::tableHoldsExactlyTheKnownFields()
{
    std::set<std::string_view> seen;
    int words = 0;
    int bytes = 0;
    for (const LayoutRow &row : SaveLayout) {
        // A row with an empty edit name stands for HeroId, so a second such row fails as a
        // duplicate.
        const std::string_view name = row.edit.empty() ? std::string_view("HeroId") : row.edit;
        QVERIFY2(seen.insert(name).second, ("field listed twice: " + std::string(name)).c_str());
        // Holds a copy, because knownFields() builds a new list for each row and that list is gone
        // after the loop. It stays empty when no name matches, which the check below catches
        // before it is dereferenced.
        std::optional<testsupport::Field> known;
        for (const testsupport::Field &f : knownFields())
            if (f.edit == name)
                known = f;
        QVERIFY2(known, ("field not in the game's layout: " + std::string(name)).c_str());
        QCOMPARE(row.offset, std::uint32_t(known->offset));
        // HeroId is left out, so the totals count just the rows that belong to an edit.
        if (name != "HeroId")
            (row.width == FieldWidth::Word ? words : bytes)++;
    }
    QCOMPARE(words, 6);
    QCOMPARE(bytes, 36);
    // The hero's record starts at 1136790, so HeroId lies 119 bytes into it.
    QCOMPARE(MemberRecordBase(0) + HeroId.offset, std::uint64_t{1136909});
    // The hero's word fields, by the word numbers the file format gives.
    for (auto [edit, word] : {std::pair{"ZOLOTO", 568395},
                              {"Edit1", 568408},
                              {"Edit3", 568410},
                              {"Edit2", 568411},
                              {"Edit35", 568418},
                              {"Edit36", 568419}}) {
        QCOMPARE(fieldOfEdit(edit).width, FieldWidth::Word);
        // Word numbers count 16-bit units from the start of the file, hence the doubling: 2 *
        // 568395 = 1136790, the hero's base, so ZOLOTO is at offset 0 of the record. Edit36 is at
        // 2 * 568419 = 1136838, offset 48.
        QCOMPARE(MemberRecordBase(0) + fieldOfEdit(edit).offset, std::uint64_t(2 * word));
    }
    QCOMPARE(PartySizeOffset, std::uint64_t{285805});
    // HeroId is shown by no edit.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)fieldOfEdit(""));
}

void TestSaveLayout::memberRecordBase_data()
{
    QTest::addColumn<int>("member");
    QTest::addColumn<quint64>("base");
    // Records follow one another every 1024 bytes and the index starts at 0, so "fighter 2" is
    // index 1: 1136790 + 1024 = 1137814. The last, index 5, is at 1136790 + 5 * 1024 = 1141910.
    QTest::newRow("hero") << 0 << quint64(1136790);
    QTest::newRow("fighter 2") << 1 << quint64(1137814);
    QTest::newRow("fighter 3") << 2 << quint64(1138838);
    QTest::newRow("fighter 4") << 3 << quint64(1139862);
    QTest::newRow("fighter 5") << 4 << quint64(1140886);
    QTest::newRow("fighter 6") << 5 << quint64(1141910);
}

void TestSaveLayout::memberRecordBase()
{
    QFETCH(int, member);
    QFETCH(quint64, base);
    QCOMPARE(MemberRecordBase(member), base);
}

void TestSaveLayout::outOfRangeIsRaised()
{
    // Valid indexes are 0 to 5; -1 and 6 are the nearest values outside.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)MemberRecordBase(-1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)MemberRecordBase(6));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)fieldOfEdit("Edit27"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)fieldOfEdit("uroven"));
}

void TestSaveLayout::heroName_data()
{
    QTest::addColumn<int>("heroId");
    QTest::addColumn<QString>("name"); // null: no name
    QTest::newRow("0") << 0 << QStringLiteral("Влада");
    QTest::newRow("1") << 1 << QStringLiteral("Хильда");
    QTest::newRow("2") << 2 << QStringLiteral("Василиса");
    QTest::newRow("3") << 3 << QStringLiteral("Ратибор");
    QTest::newRow("4") << 4 << QStringLiteral("Эрик");
    QTest::newRow("5") << 5 << QStringLiteral("Фотий");
    QTest::newRow("6 has none") << 6 << QString();
    QTest::newRow("9 has none") << 9 << QString();
    QTest::newRow("255 has none") << 255 << QString();
}

void TestSaveLayout::heroName()
{
    QFETCH(int, heroId);
    QFETCH(QString, name);
    const auto actual = HeroName(std::uint8_t(heroId));
    // A null QString means no name is expected. The test is isNull() and not isEmpty(), so an
    // empty name would still count as a name.
    QCOMPARE(actual.has_value(), !name.isNull());
    // The name is UTF-8 and is passed with its length, so no closing NUL is relied on.
    if (actual)
        QCOMPARE(QString::fromUtf8(actual->data(), qsizetype(actual->size())), name);
}

QTEST_GUILESS_MAIN(TestSaveLayout)
#include "tst_savelayout.moc"
