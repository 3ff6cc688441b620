#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <utility>

namespace tw::stores {

// The roles a list model shows of one kind of record: each a QML name and how to read it from
// the record, numbered from Qt::UserRole + 1 in the order given. Qt::DisplayRole reads the role
// named `displayName`. One table per model replaces a switch in data() and a roleNames() list
// that had to be kept in step with it.
template <typename Record> class RecordRoles {
public:
    using Reader = QVariant (*)(const Record &);

    RecordRoles(const QByteArray &displayName, std::initializer_list<std::pair<QByteArray, Reader>> roles)
        : m_roles(roles)
    {
        for (int i = 0; i < m_roles.size(); ++i) {
            m_names.insert(Qt::UserRole + 1 + i, m_roles.at(i).first);
            if (m_roles.at(i).first == displayName)
                m_display = i;
        }
    }

    // The value of `role` for `record`; invalid for no record or an unknown role.
    QVariant read(const Record *record, int role) const
    {
        if (!record)
            return {};
        const int at = role == Qt::DisplayRole ? m_display : role - Qt::UserRole - 1;
        return at >= 0 && at < m_roles.size() ? m_roles.at(at).second(*record) : QVariant();
    }

    const QHash<int, QByteArray> &names() const { return m_names; }

private:
    QList<std::pair<QByteArray, Reader>> m_roles;
    QHash<int, QByteArray> m_names;
    int m_display = -1;
};

// An optional text as a role value: the text, or an invalid QVariant (undefined in QML).
inline QVariant optionalRole(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace tw::stores
