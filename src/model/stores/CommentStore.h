#pragma once

#include "model/records/Clock.h"
#include "model/records/TaskComment.h"
#include "model/stores/StoreBase.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::stores {

// The comments on tasks, in the order they were posted. Held in memory for as long as the
// application runs; never written to the index or the vault.
class CommentStore : public StoreBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the stores")
public:
    explicit CommentStore(const model::Clock &clock, QObject *parent = nullptr);

    const QList<model::TaskComment> &comments() const { return m_comments; }
    QList<model::TaskComment> commentsForTask(const QString &taskId) const;

    // Adds a comment with a new id, the trimmed content and the clock's time; blank content adds
    // nothing.
    std::optional<model::TaskComment> addComment(
        const QString &taskId, const QString &authorId, const QString &authorType, const QString &content);

signals:
    void commentAdded(const QString &taskId, const QString &commentId);

private:
    const model::Clock &m_clock;
    QList<model::TaskComment> m_comments;
};

} // namespace tw::stores
