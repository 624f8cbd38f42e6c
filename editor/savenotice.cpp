/*
 * Shows a short save message over the window and takes it away by itself. An announcement sets the
 * visible text, the accessible name and the tooltip, then starts a single-shot timer whose timeout
 * calls the same withdrawal that callers may use earlier. The static helpers turn a backup copy's
 * folder into the detail text.
 */
#include "savenotice.h"

// lib
#include "accessiblewindows.h"
#include "backupcopies.h"
#include "userfolders.h"

// Qt
#include <QFile>
#include <QFontMetrics>

namespace editor {

QString SaveNotice::copyPlace(const savegame::BackupCopy &copy)
{
    return tr("Файл в прежнем виде — в папке %1").arg(shownFolder(copy));
}

QString SaveNotice::shownFolder(const savegame::BackupCopy &copy)
{
    if (!copy.inStateFolder)
        return QString::fromLatin1(savegame::BackupFolderName.data(), qsizetype(savegame::BackupFolderName.size()));
    const QString folder = QFile::decodeName(QByteArray::fromStdString(copy.folder));
    const QString home = QFile::decodeName(QByteArray::fromStdString(fileio::homeFolder()));
    // The added slash makes the match end at a folder boundary: with home /home/ann,
    // /home/ann/saves becomes ~/saves, while /home/anna/saves stays whole.
    if (!home.isEmpty() && home != QLatin1String("/") && folder.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + folder.mid(home.size());
    return folder;
}

SaveNotice::SaveNotice(QWidget *window, const QRect &place)
    : QLabel(window)
    , m_hide(this)
{
    // Spoken as it appears, not only when the player goes looking.
    desktop::tellAsNotification(this);
    setObjectName(QStringLiteral("SaveNotice"));
    setGeometry(place);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hide();
    m_hide.setObjectName(QStringLiteral("SaveNoticeTime"));
    m_hide.setSingleShot(true);
    m_hide.setInterval(ShownFor);
    connect(&m_hide, &QTimer::timeout, this, &SaveNotice::withdraw);
}

void SaveNotice::announce(const QString &headline, const QString &detail, const QString &facts)
{
    const QFontMetrics metrics(font());
    // Two lines need twice the font's height: a place 32 high takes them up to a font height of
    // 16. Otherwise headline and detail are elided together.
    if (height() >= 2 * metrics.height())
        setText(headline + QLatin1Char('\n') + metrics.elidedText(detail, Qt::ElideMiddle, width()));
    else
        setText(metrics.elidedText(headline + QLatin1Char(' ') + detail, Qt::ElideMiddle, width()));
    setAccessibleName(headline + QLatin1Char(' ') + (facts.isEmpty() ? QString() : facts + QLatin1Char(' ')) + detail);
    setToolTip(detail);
    // Shown anew, so that a reader hears it again after another save.
    hide();
    show();
    // Starting a running timer restarts it, so a second announcement gets its full time.
    m_hide.start();
}

void SaveNotice::withdraw()
{
    m_hide.stop();
    hide();
}

} // namespace editor
