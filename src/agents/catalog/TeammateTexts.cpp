/*
 * Turns task, agent, invite and member data into the counts, labels and badge colours shown on the
 * teammate pages. Each function reads only its arguments. countAssigned's result feeds
 * taskCountText, and the name helpers take the first non-empty source in a fixed order.
 */
#include "agents/catalog/TeammateTexts.h"

#include <QDateTime>

#include <cmath>

namespace tw::agents {

AssignedCounts countAssigned(const QList<model::Task> &tasks, TeammateKind kind, const QString &id)
{
    AssignedCounts counts;
    for (const model::Task &task : tasks) {
        if (!assignedTo(task, kind, id))
            continue;
        ++counts.total;
        // Cancelled tasks add to total only, so total can exceed the four groups' sum: one
        // cancelled and one completed task give total 2, completed 1.
        switch (task.status.value()) {
        case model::TaskStatus::InProgress:
            ++counts.inProgress;
            break;
        case model::TaskStatus::Review:
            ++counts.review;
            break;
        case model::TaskStatus::Pending:
        case model::TaskStatus::Backlog:
            ++counts.waiting;
            break;
        case model::TaskStatus::Completed:
            ++counts.completed;
            break;
        case model::TaskStatus::Cancelled:
            break;
        }
    }
    return counts;
}

QString taskCountText(const AssignedCounts &counts)
{
    // In progress wins over total: 2 in progress of 5 reads "2 in progress"; none in progress of
    // 5, even all completed, reads "5 tasks".
    if (counts.inProgress > 0)
        return QStringLiteral("%1 in progress").arg(counts.inProgress);
    if (counts.total > 0)
        return QStringLiteral("%1 tasks").arg(counts.total);
    return QStringLiteral("No tasks");
}

QString inviteExpiryText(const std::optional<QString> &expiresAt, qint64 nowMs)
{
    if (!expiresAt)
        return QStringLiteral("Never expires");
    const QDateTime expiry = QDateTime::fromString(*expiresAt, Qt::ISODateWithMs);
    if (!expiry.isValid())
        return QString();
    constexpr double dayMs = 24.0 * 60 * 60 * 1000;
    // Rounded up. 36 hours left gives ceil(1.5) = 2, "Expires in 2 days". 12 hours gives 1,
    // "Expires tomorrow". A past time gives 0 or less, "Expired".
    const auto days = qint64(std::ceil(double(expiry.toMSecsSinceEpoch() - nowMs) / dayMs));
    if (days <= 0)
        return QStringLiteral("Expired");
    if (days == 1)
        return QStringLiteral("Expires tomorrow");
    return QStringLiteral("Expires in %1 days").arg(days);
}

QString agentStatusLabel(const model::AgentStatus &status)
{
    QString word = status.text();
    // Only the first character is upper-cased; the rest is kept as given, and an empty word stays
    // empty.
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

BadgeColors agentStatusBadge(const model::AgentStatus &status, bool dark)
{
    // A status this version does not know is shown like "paused": outlined, with its own word.
    const auto filled = [dark](QColor base, QColor lightText, QColor darkText) {
        QColor fill = base;
        fill.setAlphaF(dark ? 0.2f : 0.12f);
        base.setAlphaF(0.4f);
        return BadgeColors { fill, dark ? darkText : lightText, base };
    };
    const BadgeColors outlined { Qt::transparent, dark ? QColor(0x94A3B8) : QColor(0x64748B),
        dark ? QColor(0x4B6280) : QColor(0xCBD5E1) };
    // Unknown statuses are caught before the switch, and Paused falls through to the same outlined
    // colours.
    if (!status.isKnown())
        return outlined;
    switch (status.value()) {
    case model::AgentStatus::Active:
        return filled(QColor(0x3B82F6), QColor(0x1D4ED8), QColor(0x93C5FD));
    case model::AgentStatus::Idle:
        return filled(QColor(0x10B981), QColor(0x047857), QColor(0x6EE7B7));
    case model::AgentStatus::Paused:
        break;
    }
    return outlined;
}

bool isManagerRole(const QString &role)
{
    return role == QLatin1String("owner") || role == QLatin1String("admin");
}

QString currentUserListName(const QString &firstName, const QString &lastName, const QString &entryName)
{
    QStringList parts;
    for (const QString &part : { firstName.trimmed(), lastName.trimmed() })
        if (!part.isEmpty())
            parts << part;
    // Blank or whitespace-only names are dropped, so "Ada" and "  " give "Ada (you)". With both
    // blank the entry name is used.
    const QString name = parts.isEmpty() ? entryName : parts.join(QLatin1Char(' '));
    return name + QStringLiteral(" (you)");
}

QString currentUserPageName(const QString &firstName, const QString &fullName, const QString &entryName)
{
    if (!firstName.trimmed().isEmpty())
        return firstName.trimmed();
    // The full name is tested trimmed but returned as given, surrounding spaces included.
    if (!fullName.trimmed().isEmpty())
        return fullName;
    return entryName;
}

QString inviteRowTitle(
    const std::optional<QString> &email, const std::optional<QString> &recipientName, const QString &code)
{
    // An empty address counts as absent, so an empty email and the name "Sam" yield "Sam".
    if (email && !email->isEmpty())
        return *email;
    if (recipientName && !recipientName->isEmpty())
        return *recipientName;
    return code;
}

} // namespace tw::agents
