// Times the file operations of one edit on the demo folder: showing a
// member, saving one, the copy of the slot file a run's first save makes,
// probing the eleven slots and reading a catalog name.
// Each is checked once for doing its work, so that a broken operation
// cannot pass for a fast one. Run by bench/run; start it with -median N
// for the median of N timed runs.

// lib
#include "backupcopies.h"
#include "benchgame.h"
#include "charactereditor.h"
#include "fileaccess.h"
#include "saveslots.h"

// Qt
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

// Std
#include <memory>

using editor::CharacterEditor;

class BenchOps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void showMember_data();
    void showMember();
    void saveMember_data();
    void saveMember();
    void copySlotFile();
    void probeSlots();
    void readCatalogName_data();
    void readCatalogName();

private:
    [[nodiscard]] QByteArray slotBytes() const;

    std::unique_ptr<BenchGame> m_game;
    savegame::SaveBackups m_backups;
    std::unique_ptr<CharacterEditor> m_form;
};

void BenchOps::initTestCase()
{
    m_game = std::make_unique<BenchGame>();
    QVERIFY2(m_game->ready, "velmora-demo did not write the game folder");
    m_form = std::make_unique<CharacterEditor>(m_backups);
    m_form->setSaveFileName(QString::fromLatin1(BenchSlotFile));
}

void BenchOps::cleanupTestCase()
{
    m_form.reset();
    m_game.reset();
}

QByteArray BenchOps::slotBytes() const
{
    QFile file(QString::fromLatin1(BenchSlotFile));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BenchOps::showMember_data()
{
    QTest::addColumn<int>("member");
    // The hero's display reads HeroId as well.
    QTest::newRow("hero") << 0;
    QTest::newRow("fighter 6") << 5;
}

void BenchOps::showMember()
{
    QFETCH(int, member);
    QLineEdit *level = m_form->findChild<QLineEdit *>(QStringLiteral("UROVEN"));
    QVERIFY2(level, "the editor has no UROVEN edit");
    level->clear();
    QBENCHMARK
    {
        m_form->showMember(member);
    }
    QVERIFY2(!level->text().isEmpty(), "showing the member filled no edit");
}

void BenchOps::saveMember_data()
{
    showMember_data();
}

void BenchOps::saveMember()
{
    QFETCH(int, member);
    m_form->showMember(member);
    const QByteArray before = slotBytes();
    QVERIFY2(!before.isEmpty(), "cannot read the slot file");
    QBENCHMARK
    {
        m_form->saveMember(member);
    }
    // What was shown is written back as it was.
    QVERIFY2(slotBytes() == before, "saving the shown values changed the file");
}

// The copy a run's first save of a slot makes before writing, apart from
// the save, from the descriptor the save holds; the times given to the
// copies are all different, so each gets a name of its own, and the
// pruning of the older ones is timed with it.
void BenchOps::copySlotFile()
{
    const fileio::FileDescriptor slotFile = fileio::openRegularFile(BenchSlotFile, O_RDONLY);
    std::time_t time = 0;
    savegame::BackupCopy made;
    QBENCHMARK
    {
        made = savegame::makeBackupCopy(BenchSlotFile, slotFile.get(), ++time);
    }
    QFile copy(QString::fromStdString(made.path()));
    QVERIFY2(copy.open(QIODevice::ReadOnly) && copy.readAll() == slotBytes(), "the copy is not the slot file");
}

void BenchOps::probeSlots()
{
    int available = 0;
    QBENCHMARK
    {
        available = 0;
        for (savegame::SaveSlot slot = 0; slot < savegame::SlotCount; ++slot)
            available += savegame::probeSlot(slot).has_value() ? 1 : 0;
    }
    // The demo leaves out slots 3 and 8 and makes slot 6 read-only.
    QCOMPARE(available, 8);
}

void BenchOps::readCatalogName_data()
{
    QTest::addColumn<int>("slot");
    QTest::newRow("first slot") << 0;
    QTest::newRow("last slot") << 10;
}

void BenchOps::readCatalogName()
{
    QFETCH(int, slot);
    std::string name;
    QBENCHMARK
    {
        name = savegame::readCatalogName(slot);
    }
    QVERIFY2(!name.empty(), "the demo catalog names every present slot");
}

int main(int argc, char *argv[])
{
    // The editor is never shown here; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchOps bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_ops.moc"
