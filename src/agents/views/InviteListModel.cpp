/*
 * Holds the invite records behind the list and tells views of each change in the smallest form.
 * Replacing the whole list resets the model. Prepending signals a one-row insert at the top, and
 * removing signals a one-row removal. Every edit ends with countChanged, so the count property
 * follows. Row texts are worked out on each read, and the expiry text counts from the clock given
 * to the constructor.
 */
#include "agents/views/InviteListModel.h"

#include "agents/catalog/TeammateTexts.h"

namespace tw::agents {

InviteListModel::InviteListModel(std::function<qint64()> nowMs, QObject *parent)
    : QAbstractListModel(parent)
    , m_nowMs(std::move(nowMs))
{
}

void InviteListModel::setInvites(const QList<cloud::InviteRecord> &invites)
{
    beginResetModel();
    m_invites = invites;
    endResetModel();
    emit countChanged();
}

void InviteListModel::prepend(const cloud::InviteRecord &invite)
{
    beginInsertRows({}, 0, 0);
    m_invites.prepend(invite);
    endInsertRows();
    emit countChanged();
}

void InviteListModel::removeInvite(const QString &inviteId)
{
    // Only the first row with a matching id is removed; an unknown id changes nothing and emits no
    // signal.
    for (int row = 0; row < m_invites.size(); ++row) {
        if (m_invites.at(row).id != inviteId)
            continue;
        beginRemoveRows({}, row, row);
        m_invites.removeAt(row);
        endRemoveRows();
        emit countChanged();
        return;
    }
}

int InviteListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_invites.size());
}

QVariant InviteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_invites.size())
        return {};
    const cloud::InviteRecord &invite = m_invites.at(index.row());
    // Worked out before the switch because both TitleRole and TitleIsCodeRole need it.
    const QString title = inviteRowTitle(invite.email, invite.recipientName, invite.code);
    switch (role) {
    case InviteIdRole:
        return invite.id;
    case CodeRole:
        return invite.code;
    case TitleRole:
        return title;
    case TitleIsCodeRole:
        return title == invite.code;
    case DetailRole:
        // The clock is called on every read of this role, so the expiry text is as fresh as the
        // view's last request.
        return invite.role + QStringLiteral(" · ") + inviteExpiryText(invite.expiresAt, m_nowMs());
    default:
        return {};
    }
}

QHash<int, QByteArray> InviteListModel::roleNames() const
{
    return { { InviteIdRole, "inviteId" }, { CodeRole, "code" }, { TitleRole, "title" },
        { TitleIsCodeRole, "titleIsCode" }, { DetailRole, "detail" } };
}

} // namespace tw::agents
