#pragma once

#include "cloud/WorkspaceRecords.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// The pending invites of the teammates page: who each is for (or its code), its role and expiry.
class InviteListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the teammates page model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        InviteIdRole = Qt::UserRole + 1,
        CodeRole,
        TitleRole, // the e-mail address, else the recipient's name, else the code
        TitleIsCodeRole, // the title is the code (shown in a fixed-width font)
        DetailRole, // "{role} · {expiry text}"
    };
    Q_ENUM(Role)

    // `nowMs` gives the time the expiry texts count from.
    explicit InviteListModel(std::function<qint64()> nowMs, QObject *parent = nullptr);

    const QList<cloud::InviteRecord> &invites() const { return m_invites; }
    void setInvites(const QList<cloud::InviteRecord> &invites);
    void prepend(const cloud::InviteRecord &invite);
    void removeInvite(const QString &inviteId);
    int count() const { return int(m_invites.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::function<qint64()> m_nowMs;
    QList<cloud::InviteRecord> m_invites;
};

} // namespace tw::agents
