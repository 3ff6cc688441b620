/*
 * Builds the name other participants see, and answers the page's two questions (session token and
 * signed-in user) through the sources it was given. Either source may be empty, and then a fixed
 * "nothing" is returned without calling it.
 */
#include "docs/page/DocServices.h"

namespace tw::docs {

QString participantName(const LocalUser &user)
{
    const QString first = user.firstName.trimmed();
    const QString last = user.lastName.trimmed();
    if (!first.isEmpty())
        return last.isEmpty() ? first : first + QLatin1Char(' ') + last;
    const QString local = user.email.section(QLatin1Char('@'), 0, 0).trimmed();
    return local.isEmpty() ? QStringLiteral("Anonymous") : local;
}

DocServices::DocServices(QString collaborationHost, TokenSource token, UserSource user, QObject *parent)
    : QObject(parent)
    , m_host(std::move(collaborationHost))
    , m_token(std::move(token))
    , m_user(std::move(user))
{
}

QFuture<std::optional<QString>> DocServices::sessionToken() const
{
    // With no source the caller still gets a future, already finished and holding no token, so it
    // waits the same way in both cases.
    if (!m_token)
        return QtFuture::makeReadyFuture(std::optional<QString>());
    return m_token();
}

LocalUser DocServices::localUser() const
{
    return m_user ? m_user() : LocalUser();
}

} // namespace tw::docs
