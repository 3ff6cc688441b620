/*
 * Reads the sync status answer and renders a sync scope as a query string.
 */
#include "cloud/SyncServerStatus.h"

#include <QUrl>

namespace tw::cloud {

SyncServerStatus SyncServerStatus::fromJson(const Json &json)
{
    wire::object(json, "the sync status");
    return { wire::optionalBoolean(json, "configured"), wire::optionalBoolean(json, "enabled"),
        wire::optionalText(json, "salt"), wire::optionalInteger(json, "storageUsed"),
        wire::optionalInteger(json, "storageLimit"), wire::optionalText(json, "lastSyncAt") };
}

QString SyncScope::query() const
{
    // Without a workspace id the scope is personal; the id is percent-encoded, so an id holding &
    // or = cannot break the query.
    if (!m_workspaceId)
        return QStringLiteral("scope=personal");
    return "scope=workspace&workspaceId=" + QString::fromLatin1(QUrl::toPercentEncoding(*m_workspaceId));
}

} // namespace tw::cloud
