/*
 * Fits a status text into a label of fixed size. The label shows a version shortened at word ends,
 * while the tooltip and accessible name carry the full text.
 */
#include "savestatus.h"

// Qt
#include <QFontMetrics>
#include <QRegularExpression>

// Std
#include <algorithm>

namespace editor {

namespace {

// As much of `text` as the label shows in its lines, cut at a word with
// "…" where it would not fit.
QString fittedText(const QString &text, const QLabel &label)
{
    const QFontMetrics metrics(label.font());
    const auto fits = [&](const QString &candidate) {
        return metrics.boundingRect(QRect(QPoint(), label.size()), Qt::TextWordWrap, candidate).height()
            <= label.height();
    };
    if (fits(text))
        return text;
    static const QRegularExpression wordEnd(QStringLiteral("[ ,\\n]"));
    QString shown = text;
    // Each pass drops the last separator and what follows, so the loop ends: "Gold, Silver coins"
    // becomes "Gold, Silver", then "Gold" once its comma is chopped.
    while (!shown.isEmpty()) {
        const qsizetype cut = shown.lastIndexOf(wordEnd);
        // Without a separator the index is -1; clamped to 0 it empties the text, leaving the
        // ellipsis alone to be tried.
        shown = shown.left(std::max<qsizetype>(cut, 0));
        while (shown.endsWith(QLatin1Char(',')) || shown.endsWith(QLatin1Char(' ')))
            shown.chop(1);
        if (fits(shown + QStringLiteral(" …")))
            return shown + QStringLiteral(" …");
    }
    return QString();
}

} // namespace

SaveStatus::SaveStatus(QWidget *window)
    : QLabel(window)
{
    setObjectName(QStringLiteral("SaveStatus"));
    setGeometry(Place);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void SaveStatus::say(const QString &text)
{
    setText(fittedText(text, *this));
    setToolTip(text);
    setAccessibleName(text);
}

} // namespace editor
