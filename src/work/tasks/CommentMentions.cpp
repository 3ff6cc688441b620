/*
 * Pure helpers for mentions and posting. One regex finds the "@word" that ends the text before the
 * caret, and it serves both the picker query and the splice that replaces that word. mentionSpans
 * finds literal name mentions for highlighting, and relativeTime and mentionNotificationBody
 * format text. postComment adds a comment, then one notification per distinct mentioned person.
 */
#include "work/tasks/CommentMentions.h"

#include "model/records/Ids.h"
#include "model/stores/CommentStore.h"
#include "model/stores/NotificationStore.h"

#include <QRegularExpression>

#include <algorithm>

namespace tw::tasks {

namespace {
const QRegularExpression &queryAtEnd()
{
    // Built once and shared; Unicode properties let \w match letters beyond ASCII, and $ anchors
    // at the caret because only the text before the caret is matched.
    static const QRegularExpression pattern(
        QStringLiteral("@(\\w*)$"), QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}
} // namespace

std::optional<QString> mentionQueryBefore(const QString &text, qsizetype caret)
{
    // Example: "hi @an" with the caret after "an" gives "an"; "hi @an x" with the caret at the end
    // gives none.
    const auto match = queryAtEnd().match(QStringView(text).left(caret));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

TextWithCaret insertMention(const QString &text, qsizetype caret, const QString &name)
{
    const auto match = queryAtEnd().match(QStringView(text).left(caret));
    if (!match.hasMatch())
        return { text, caret };
    const qsizetype at = match.capturedStart(0);
    // Example: text "hi @an", caret 6, name "Ana": the "@" is at 3, so the text becomes "hi @Ana "
    // and the caret 3 + 5 = 8.
    const QString inserted = u'@' + name + u' ';
    return { text.left(at) + inserted + text.mid(caret), at + inserted.size() };
}

QList<MentionSpan> mentionSpans(const QString &text, const QStringList &names)
{
    QStringList longestFirst = names;
    // An empty name would match after every "@", so empties are dropped; the stable sort by length
    // keeps names of equal length in their given order.
    longestFirst.removeAll(QString());
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
        [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QList<MentionSpan> spans;
    for (qsizetype at = text.indexOf(u'@'); at >= 0; at = text.indexOf(u'@', at + 1)) {
        const QStringView rest = QStringView(text).mid(at + 1);
        for (const QString &name : std::as_const(longestFirst)) {
            // The match is case-sensitive and the longest name wins, e.g. "@Ann Lee" gives a span
            // of 8 rather than the 4 of "@Ann".
            if (rest.startsWith(name)) {
                spans.append({ at, name.size() + 1 });
                // Moving past the name means an "@" inside a matched name is not searched again.
                at += name.size();
                break;
            }
        }
    }
    return spans;
}

QString relativeTime(qint64 thenMs, qint64 nowMs)
{
    // Clamped at zero, so a time in the future reads "just now"; e.g. 90 s gives "1m ago", and
    // 86400 to 172799 s give "yesterday".
    const qint64 seconds = std::max<qint64>(0, (nowMs - thenMs) / 1000);
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 60 * 60)
        return QStringLiteral("%1m ago").arg(seconds / 60);
    if (seconds < 24 * 60 * 60)
        return QStringLiteral("%1h ago").arg(seconds / 3600);
    const qint64 days = seconds / (24 * 60 * 60);
    return days == 1 ? QStringLiteral("yesterday") : QStringLiteral("%1d ago").arg(days);
}

QString mentionNotificationBody(const QString &content)
{
    // Cut between whole characters: an emoji is never split in half.
    if (content.size() <= 100)
        return content;
    qsizetype cut = 100;
    // If the 100th code unit opens a surrogate pair, the cut moves to 99 so the pair stays whole.
    if (content[cut - 1].isHighSurrogate())
        --cut;
    return content.left(cut) + QStringLiteral("…");
}

std::optional<model::TaskComment> postComment(stores::CommentStore &comments,
    stores::NotificationStore &notifications, const QString &taskId, const CommentWriter &writer,
    const QString &text, const QStringList &mentionedIds)
{
    const auto comment = comments.addComment(taskId, writer.id, QStringLiteral("user"), text);
    // A comment the store refuses adds no notifications.
    if (!comment)
        return std::nullopt;
    QStringList notified;
    for (const QString &personId : mentionedIds) {
        // The writer and repeated ids are skipped, so each person gets one notification per
        // comment.
        if (personId == writer.id || notified.contains(personId))
            continue;
        notified.append(personId);
        model::Notification notification;
        notification.id = model::ids::uuid();
        notification.title = QStringLiteral("%1 mentioned you").arg(writer.name);
        // The body and time come from the stored comment, not from the raw text.
        notification.body = mentionNotificationBody(comment->content);
        notification.taskId = taskId;
        notification.createdAt = comment->createdAt;
        notifications.addNotification(notification);
    }
    return comment;
}

} // namespace tw::tasks
