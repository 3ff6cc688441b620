/*
 * Presents one task's comments as a list model for QML. The rows are a copy of the comment store's
 * list for the task. They are reset when the stores or the task change, and extended at the end
 * when the store reports a new comment for that task. Each role is computed on demand in data():
 * the author is looked up among agents or people by author type, the time is made relative to the
 * store clock, and the html highlights the mentions of all current names in the mention colour.
 */
#include "work/tasks/CommentThreadModel.h"

#include "model/records/Workspace.h"
#include "work/tasks/CommentMentions.h"

#include <QDateTime>

namespace tw::tasks {

namespace {

// The comment as rich text: escaped, mentions wrapped in the highlight colour, line breaks kept.
QString commentHtml(const QString &content, const QStringList &names, const QColor &color)
{
    // Each plain segment and each mention is escaped on its own before the span tags go around it,
    // so markup in a comment stays text; e.g. "a<b @Ann" gives "a&lt;b " and then the coloured
    // "@Ann".
    QString html;
    qsizetype at = 0;
    const QString open = QStringLiteral("<span style=\"color:%1;font-weight:600\">").arg(color.name());
    for (const MentionSpan &span : mentionSpans(content, names)) {
        html += content.mid(at, span.start - at).toHtmlEscaped();
        html += open + content.mid(span.start, span.length).toHtmlEscaped() + QStringLiteral("</span>");
        at = span.start + span.length;
    }
    html += content.mid(at).toHtmlEscaped();
    // Done after escaping, so the inserted "<br>" tags are not escaped themselves.
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

} // namespace

CommentThreadModel::CommentThreadModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CommentThreadModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    // Only commentAdded is connected, and the old store's connections to this object are dropped
    // first.
    if (m_stores)
        m_stores->comments().disconnect(this);
    m_stores = stores;
    if (m_stores)
        connect(&m_stores->comments(), &stores::CommentStore::commentAdded, this,
            &CommentThreadModel::onCommentAdded);
    rebuild();
    emit inputsChanged();
}

void CommentThreadModel::setTaskId(const QString &taskId)
{
    if (m_taskId == taskId)
        return;
    m_taskId = taskId;
    rebuild();
    emit inputsChanged();
}

void CommentThreadModel::setMentionColor(const QColor &color)
{
    if (m_mentionColor == color)
        return;
    m_mentionColor = color;
    // The html embeds the colour, so every row's html is announced again; the other roles stay as
    // they are.
    if (!m_comments.isEmpty())
        emit dataChanged(index(0), index(int(m_comments.size()) - 1), { HtmlRole });
    emit inputsChanged();
}

QString CommentThreadModel::heading() const
{
    return m_comments.isEmpty() ? QStringLiteral("Comments")
                                : QStringLiteral("Comments (%1)").arg(m_comments.size());
}

void CommentThreadModel::rebuild()
{
    beginResetModel();
    // With no stores the list is emptied.
    m_comments = m_stores ? m_stores->comments().commentsForTask(m_taskId) : QList<model::TaskComment>();
    endResetModel();
    emit countChanged();
}

void CommentThreadModel::onCommentAdded(const QString &taskId)
{
    if (taskId != m_taskId)
        return;
    // Only growth at the end is announced: rows from the old count to the new end are inserted,
    // e.g. 3 known and 4 now inserts row 3; if the list did not grow, nothing happens.
    const auto all = m_stores->comments().commentsForTask(m_taskId);
    const int first = int(m_comments.size());
    if (all.size() <= first)
        return;
    beginInsertRows({}, first, int(all.size()) - 1);
    m_comments = all;
    endInsertRows();
    emit countChanged();
}

int CommentThreadModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_comments.size());
}

QStringList CommentThreadModel::mentionableNames(stores::Stores &stores)
{
    QStringList names;
    // People first, then agents; duplicates are kept.
    for (const model::WorkspaceUser &user : stores.workspaces().users())
        names << user.name;
    for (const model::Agent &agent : stores.agents().agents())
        names << agent.name;
    return names;
}

QVariant CommentThreadModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_comments.size() || !m_stores)
        return {};
    const model::TaskComment &comment = m_comments.at(index.row());
    // The author type decides which store is searched, so an id is looked up only among agents or
    // only among people.
    const bool agent = comment.authorType == QLatin1String("agent");
    QString name;
    if (agent) {
        if (const model::Agent *a = m_stores->agents().findAgent(comment.authorId))
            name = a->name;
    } else if (const model::WorkspaceUser *user = m_stores->workspaces().findUser(comment.authorId)) {
        name = user->name;
    }
    switch (role) {
    case AuthorNameRole:
        return name.isEmpty() ? QStringLiteral("Unknown") : name;
    case AuthorInitialsRole:
        return name.isEmpty() ? QStringLiteral("??") : model::avatarInitials(name);
    case AuthorIsAgentRole:
        return agent;
    case TimeTextRole: {
        // createdAt is read as an ISO date with milliseconds and compared with the store clock,
        // not with the system time.
        const QDateTime at = QDateTime::fromString(comment.createdAt, Qt::ISODateWithMs);
        return relativeTime(at.toMSecsSinceEpoch(), m_stores->clock().nowMs());
    }
    case HtmlRole:
        // The names are gathered again on each call, so renamed or new people and agents are
        // highlighted without a reset.
        return commentHtml(comment.content, mentionableNames(*m_stores), m_mentionColor);
    default:
        return {};
    }
}

QHash<int, QByteArray> CommentThreadModel::roleNames() const
{
    return { { AuthorNameRole, "authorName" }, { AuthorInitialsRole, "authorInitials" },
        { AuthorIsAgentRole, "authorIsAgent" }, { TimeTextRole, "timeText" }, { HtmlRole, "html" } };
}

} // namespace tw::tasks
