#pragma once

#include "model/records/Notification.h"
#include "model/records/TaskComment.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tw::stores {
class CommentStore;
class NotificationStore;
}

namespace tw::tasks {

// The comment box's mention rules and what posting a comment does, without any view.

// The query of the mention picker: the word characters after an "@" that ends the text before
// the caret ("@" alone gives an empty query); none when the text before the caret does not end so.
std::optional<QString> mentionQueryBefore(const QString &text, qsizetype caret);

struct TextWithCaret {
    QString text;
    qsizetype caret = 0;

    bool operator==(const TextWithCaret &) const = default;
};

// Replaces the "@" and query before the caret by "@", `name` and one space; the caret follows.
TextWithCaret insertMention(const QString &text, qsizetype caret, const QString &name);

struct MentionSpan {
    qsizetype start = 0;
    qsizetype length = 0; // the "@" included

    bool operator==(const MentionSpan &) const = default;
};

// Where the text mentions a known name: every "@" directly followed by one of `names` (the
// longest that fits, matched literally), for drawing them highlighted.
QList<MentionSpan> mentionSpans(const QString &text, const QStringList &names);

// "just now", "5m ago", "3h ago", "yesterday", "4d ago" (whole units, rounded down).
QString relativeTime(qint64 thenMs, qint64 nowMs);

// A notification's body: the comment, cut to its first 100 characters and "…" when longer.
QString mentionNotificationBody(const QString &content);

struct CommentWriter {
    QString id;
    QString name;
};

// Posts `text` on the task as the writer (a person, type "user"), then notifies every recorded
// mentioned person other than the writer. Nothing happens for blank text.
std::optional<model::TaskComment> postComment(stores::CommentStore &comments,
    stores::NotificationStore &notifications, const QString &taskId, const CommentWriter &writer,
    const QString &text, const QStringList &mentionedIds);

} // namespace tw::tasks
