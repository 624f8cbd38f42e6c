#include "savenotice.h"

// Qt
#include <QAccessible>
#include <QAccessibleWidget>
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

SaveNotice::SaveNotice(QWidget *window)
    : QLabel(window)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&noticeAccessible);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName(QStringLiteral("SaveNotice"));
    setGeometry(Place);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hide();
    m_hide.setSingleShot(true);
    m_hide.setInterval(ShownFor);
    connect(&m_hide, &QTimer::timeout, this, &SaveNotice::withdraw);
}

void SaveNotice::announce(const QString &headline, const QString &detail, const QString &facts)
{
    const QFontMetrics metrics(font());
    setText(headline + QLatin1Char('\n') + metrics.elidedText(detail, Qt::ElideMiddle, width()));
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
