/*
 * Keeps the comment box's state between the view and the stores. textEdited() opens or filters the
 * mention picker, pressKey() moves its highlight, insertMention() splices the chosen name into the
 * text and records mentioned people, and post() sends the text with those ids through postComment.
 * The mention rows live in a ChoiceRowModel that closePicker() empties. The writer is looked up
 * afresh on every call, and the workspace member and sign-in signals are forwarded as changed, so
 * canWrite follows them.
 */
#include "work/tasks/CommentComposerModel.h"

#include "model/records/Workspace.h"
#include "work/tasks/CommentMentions.h"

namespace tw::tasks {

CommentComposerModel::CommentComposerModel(QObject *parent)
    : QObject(parent)
{
}

void CommentComposerModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    // Every connection from the old workspace store to this object is dropped before the new one
    // is wired, so signals from the old store stop arriving.
    if (m_stores)
        m_stores->workspaces().disconnect(this);
    m_stores = stores;
    if (m_stores) {
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::membersReset, this,
            &CommentComposerModel::changed);
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::signedInUserChanged, this,
            &CommentComposerModel::changed);
    }
    emit changed();
}

void CommentComposerModel::setTaskId(const QString &taskId)
{
    if (m_taskId == taskId)
        return;
    m_taskId = taskId;
    // Mentions recorded for one task must not notify people on another, so switching tasks forgets
    // them and closes the picker.
    m_mentionedIds.clear();
    closePicker();
}

std::optional<CommentComposerModel::Writer> CommentComposerModel::writer() const
{
    if (!m_stores)
        return std::nullopt;
    const auto &users = m_stores->workspaces().users();
    if (users.isEmpty())
        return std::nullopt;
    const model::WorkspaceUser *me = m_stores->workspaces().findUser(m_stores->workspaces().signedInUserId());
    // Falls back to the first person when the signed-in id is unknown; users is non-empty here, so
    // first() is valid.
    const model::WorkspaceUser &who = me ? *me : users.first();
    return Writer { who.id, who.name };
}

void CommentComposerModel::textEdited(const QString &text, int caret)
{
    // No query means the caret does not follow an "@" word, e.g. it follows a space, so the picker
    // closes.
    const auto query = mentionQueryBefore(text, caret);
    if (!query || !m_stores) {
        closePicker();
        return;
    }
    // People first, then agents, whose name holds the query.
    QList<ChoiceRow> rows;
    for (const model::WorkspaceUser &user : m_stores->workspaces().users()) {
        if (user.name.contains(*query, Qt::CaseInsensitive))
            rows.append({ QStringLiteral("person"), user.id, user.name, user.email,
                model::avatarInitials(user.name), {}, false });
    }
    for (const model::Agent &agent : m_stores->agents().agents()) {
        if (agent.name.contains(*query, Qt::CaseInsensitive))
            rows.append({ QStringLiteral("agent"), agent.id, agent.name, agent.role, {}, agent.status.text(),
                false });
    }
    // The highlight stays on the same row while the picker is open and the query is unchanged, and
    // goes back to the top when the query changes.
    if (!m_pickerOpen || *query != m_query)
        m_highlight = 0;
    m_pickerOpen = true;
    m_query = *query;
    m_mentions.setRows(rows);
    emit changed();
}

QString CommentComposerModel::pressKey(const QString &key)
{
    if (!pickerOpen())
        return QStringLiteral("ignored");
    // pickerOpen() guarantees at least one row, so the modulo below never divides by zero; e.g.
    // with 3 rows, down from 2 gives 0 and up from 0 gives 2.
    const int count = m_mentions.rowCount();
    if (key == QLatin1String("down"))
        m_highlight = (m_highlight + 1) % count;
    else if (key == QLatin1String("up"))
        m_highlight = (m_highlight - 1 + count) % count;
    else if (key == QLatin1String("escape"))
        closePicker();
    else if (key != QLatin1String("enter") && key != QLatin1String("tab"))
        return QStringLiteral("ignored");
    // Enter and tab change no state here but still count as handled.
    emit changed();
    return QStringLiteral("handled");
}

void CommentComposerModel::closePicker()
{
    m_pickerOpen = false;
    m_query.clear();
    m_highlight = 0;
    m_mentions.setRows({});
    emit changed();
}

QString CommentComposerModel::insertMention(const QString &text, int caret, int row)
{
    const int at = row < 0 ? m_highlight : row;
    // Set before the range check, so an invalid row still reports the unchanged caret along with
    // the unchanged text.
    m_insertedCaret = caret;
    if (at < 0 || at >= m_mentions.rows().size())
        return text;
    const ChoiceRow chosen = m_mentions.rows().at(at);
    const TextWithCaret result = tasks::insertMention(text, caret, chosen.name);
    // Only people are recorded, once each; agents are inserted as text but are never notified.
    if (chosen.kind == QLatin1String("person") && !m_mentionedIds.contains(chosen.id))
        m_mentionedIds.append(chosen.id);
    // Set before closePicker, whose changed signal then carries the new caret.
    m_insertedCaret = int(result.caret);
    closePicker();
    return result.text;
}

bool CommentComposerModel::post(const QString &text)
{
    const auto who = writer();
    if (!who || !m_stores)
        return false;
    const auto posted = postComment(m_stores->comments(), m_stores->notifications(), m_taskId,
        CommentWriter { who->id, who->name }, text, m_mentionedIds);
    // On failure the recorded mentions are kept, so a retry still notifies them.
    if (!posted)
        return false;
    m_mentionedIds.clear();
    closePicker();
    return true;
}

} // namespace tw::tasks
