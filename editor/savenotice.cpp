#include "savenotice.h"

// lib
#include "backupcopies.h"
#include "userfolders.h"

// Qt
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFile>
#include <QFontMetrics>

namespace editor {

namespace {

// A reader speaks a notification as it appears; a label it would only read
// when the player goes looking.
class NoticeAccessible : public QAccessibleWidget
{
public:
    explicit NoticeAccessible(QWidget *notice)
        : QAccessibleWidget(notice, QAccessible::Notification)
    {
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return widget()->accessibleName();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *noticeAccessible(const QString &, QObject *object)
{
    if (auto *notice = dynamic_cast<SaveNotice *>(object))
        return new NoticeAccessible(notice);
    return nullptr;
}

} // namespace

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
    if (!home.isEmpty() && home != QLatin1String("/") && folder.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + folder.mid(home.size());
    return folder;
}

SaveNotice::SaveNotice(QWidget *window, const QRect &place)
    : QLabel(window)
    , m_hide(this)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&noticeAccessible);
        return true;
    }();
    (void)factoryInstalled;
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
    if (height() >= 2 * metrics.height())
        setText(headline + QLatin1Char('\n') + metrics.elidedText(detail, Qt::ElideMiddle, width()));
    else
        setText(metrics.elidedText(headline + QLatin1Char(' ') + detail, Qt::ElideMiddle, width()));
    setAccessibleName(headline + QLatin1Char(' ') + (facts.isEmpty() ? QString() : facts + QLatin1Char(' ')) + detail);
    setToolTip(detail);
    // Shown anew, so that a reader hears it again after another save.
    hide();
    show();
    m_hide.start();
}

void SaveNotice::withdraw()
{
    m_hide.stop();
    hide();
}

} // namespace editor
