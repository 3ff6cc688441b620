/*
 * Picks the name to show for a workspace user, falling back from name to email to user id, and
 * builds that user's avatar initials from the shown name.
 */
#include "model/records/Workspace.h"

namespace tw::model {

QString workspaceUserName(const QString &name, const QString &email, const QString &userId)
{
    // A name made only of spaces counts as missing, but a usable name is returned as given,
    // without trimming.
    if (!name.trimmed().isEmpty())
        return name;
    const QString local = email.section(QLatin1Char('@'), 0, 0);
    if (!local.isEmpty())
        return local;
    return userId.left(8);
}

QString avatarInitials(const QString &name)
{
    QString initials;
    int words = 0;
    // Takes the first letters of at most two words, splitting on single spaces only: "mary ann
    // lee" gives "MA".
    for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The first letter may be a surrogate pair; keep it whole.
        const int len
            = word.size() > 1 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate() ? 2 : 1;
        initials += word.left(len);
        if (++words == 2)
            break;
    }
    return initials.toUpper();
}

WorkspaceUser makeWorkspaceUser(const QString &userId, const QString &name, const QString &email)
{
    const QString shown = workspaceUserName(name, email, userId);
    return WorkspaceUser { userId, shown, email, avatarInitials(shown) };
}

} // namespace tw::model
