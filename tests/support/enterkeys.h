// The keys besides Space that press a focused push button, as table rows.
#pragma once

// Qt
#include <QTest>

namespace testsupport {

// Adds the columns "key" and "modifiers" (ints) and a row for each key.
inline void addEnterKeyRows()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

} // namespace testsupport
