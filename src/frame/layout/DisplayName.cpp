/*
 * Derives user-facing names from the signed-in user and the workspace user list. Each candidate is
 * trimmed, so a blank value falls through to the next choice.
 */
#include "frame/layout/DisplayName.h"

namespace tw::frame {

QString displayName(const SignedInUser &user, const QList<model::WorkspaceUser> &users)
{
    if (!user.firstName.trimmed().isEmpty())
        return user.firstName.trimmed();
    if (!user.fullName.trimmed().isEmpty())
        return user.fullName.trimmed();
    const model::WorkspaceUser *listed = nullptr;
    for (const model::WorkspaceUser &candidate : users) {
        if (candidate.id == user.id) {
            listed = &candidate;
            break;
        }
    }
    // With no id match, the first workspace user stands in, even when that is someone else.
    if (!listed && !users.isEmpty())
        listed = &users.first();
    if (listed && !listed->name.trimmed().isEmpty())
        return listed->name.trimmed();
    // Takes the text before the first "@"; an address without "@" is used whole.
    const QString local = user.email.section(QLatin1Char('@'), 0, 0).trimmed();
    if (!local.isEmpty())
        return local;
    return QStringLiteral("You");
}

QString initialsOf(const QString &name)
{
    QString initials;
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        // Stops after two letters: "ada byte king" gives "AB".
        if (initials.size() == 2)
            break;
        initials += word.at(0).toUpper();
    }
    return initials.isEmpty() ? QStringLiteral("?") : initials;
}

QString humanTeammateTitle(
    const QString &userId, const SignedInUser &user, const QList<model::WorkspaceUser> &users)
{
    for (const model::WorkspaceUser &listed : users) {
        if (listed.id != userId)
            continue;
        // Only the signed-in user's own entry prefers the identity-service names; other users get
        // the listed name, returned untrimmed.
        if (userId == user.id) {
            if (!user.firstName.trimmed().isEmpty())
                return user.firstName.trimmed();
            if (!user.fullName.trimmed().isEmpty())
                return user.fullName.trimmed();
        }
        return listed.name;
    }
    return {};
}

} // namespace tw::frame
