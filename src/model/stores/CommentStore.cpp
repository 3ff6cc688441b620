/*
 * Appends task comments to an in-memory list in posting order. Each comment gets a fresh uuid and
 * the injected clock's ISO time. Lookups filter that list by task id.
 */
#include "model/stores/CommentStore.h"

#include "model/records/Ids.h"

namespace tw::stores {

// The clock is held by reference, so it must outlive the store.
CommentStore::CommentStore(const model::Clock &clock, QObject *parent)
    : StoreBase(parent)
    , m_clock(clock)
{
}

QList<model::TaskComment> CommentStore::commentsForTask(const QString &taskId) const
{
    QList<model::TaskComment> found;
    for (const model::TaskComment &comment : m_comments) {
        if (comment.taskId == taskId)
            found.append(comment);
    }
    return found;
}

std::optional<model::TaskComment> CommentStore::addComment(
    const QString &taskId, const QString &authorId, const QString &authorType, const QString &content)
{
    // "  ok  " is stored as "ok". Whitespace-only content returns nullopt and emits nothing.
    const QString text = content.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    model::TaskComment comment { model::ids::uuid(), taskId, authorId, authorType, text, m_clock.nowIso() };
    m_comments.append(comment);
    // The per-task signal goes out before notifyChanged, so a task-specific listener hears of the
    // comment first.
    emit commentAdded(taskId, comment.id);
    notifyChanged();
    return comment;
}

} // namespace tw::stores
