#pragma once

#include "model/stores/Stores.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::tasks {

// The comments of one task in the order they were posted (roles authorName, authorInitials,
// authorIsAgent, timeText, html), with the thread's heading. Mentions of known people and
// agents come out highlighted in `html`, which is the comment's text escaped, line breaks kept.
class CommentThreadModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY inputsChanged)
    Q_PROPERTY(QColor mentionColor READ mentionColor WRITE setMentionColor NOTIFY inputsChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY countChanged) // "Comments" or "Comments (n)"
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        AuthorNameRole = Qt::UserRole + 1,
        AuthorInitialsRole,
        AuthorIsAgentRole,
        TimeTextRole,
        HtmlRole
    };

    explicit CommentThreadModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &taskId);
    QColor mentionColor() const { return m_mentionColor; }
    void setMentionColor(const QColor &color);
    QString heading() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The names a mention may name: every person and agent.
    static QStringList mentionableNames(stores::Stores &stores);

signals:
    void inputsChanged();
    void countChanged();

private:
    void rebuild();
    void onCommentAdded(const QString &taskId);

    QPointer<stores::Stores> m_stores;
    QString m_taskId;
    QColor m_mentionColor;
    QList<model::TaskComment> m_comments;
};

} // namespace tw::tasks
