#include "copylist.h"

// lib
#include "appinfo.h"
#include "picklist.h"

// Qt
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

// Std
#include <filesystem>

namespace app {

namespace {

QString fromBytes(const std::string &bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QDateTime madeAt(const std::tm &made)
{
    return QDateTime(QDate(made.tm_year + 1900, made.tm_mon + 1, made.tm_mday),
                     QTime(made.tm_hour, made.tm_min, made.tm_sec));
}

} // namespace

QString localTimeText(const QDateTime &time)
{
    const QLocale locale;
    // The long format alone names the time zone as well ("t"), which is no
    // help among local times; the short one drops the seconds that tell two
    // copies of one minute apart.
    QString timeFormat;
    for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
        if (c != u't')
            timeFormat += c;
        else
            while (!timeFormat.isEmpty() && timeFormat.back().isSpace())
                timeFormat.chop(1);
    }
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(time.time(), timeFormat.trimmed());
}

CopyList::CopyList(const QString &slotName, std::vector<savegame::BackupCopy> copies, QWidget *parent)
    : QDialog(parent)
    , m_copies(std::move(copies))
    , m_list(new QTreeWidget(this))
{
    setWindowTitle(QString::fromLatin1(platform::AppTitle));
    auto *layout = new QVBoxLayout(this);
    auto *question = new QLabel(
        tr("Put which copy back into %1? The file as it is now is copied first, so this can be undone too.")
            .arg(slotName),
        this);
    question->setWordWrap(true);
    layout->addWidget(question);

    preparePickList(*m_list, {tr("Copy made"), tr("Folder")});
    m_list->setAccessibleName(tr("Copies of %1").arg(slotName));
    for (const savegame::BackupCopy &copy : m_copies) {
        const QString folder = fromBytes(std::filesystem::path(copy.path).parent_path().native());
        auto *item = new QTreeWidgetItem(m_list, {localTimeText(madeAt(copy.made)), folder});
        item->setToolTip(1, fromBytes(copy.path));
    }
    question->setBuddy(m_list);
    finishPickList(*this, *layout, *m_list, 1, QDialogButtonBox::Ok);
    resize(640, 300);
}

std::optional<savegame::BackupCopy> CopyList::pick()
{
    if (exec() != QDialog::Accepted || !m_list->currentItem())
        return std::nullopt;
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= m_copies.size())
        return std::nullopt;
    return m_copies[static_cast<std::size_t>(row)];
}

} // namespace app

// Compiled here rather than in a unit of its own that would parse the
// widget headers again.
#include "moc_copylist.cpp"
