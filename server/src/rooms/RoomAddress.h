#pragma once

#include <QUrl>
#include <optional>
#include <string>

namespace tw::server {

// What a client names when it opens a room: ws://host/party/{room}?_pk={connection}&token={token},
// the room being "{workspaceId}__{docId}". "/parties/main/{room}" is taken too, the form
// providers use when no path prefix is configured.
struct RoomAddress {
    std::string room;
    std::string workspaceId;
    std::string docId;
    std::string connectionId; // _pk: the client's connection id
    QByteArray token; // the identity access token; empty when missing

    // Longest room name accepted: ids of both parts with room to spare.
    static constexpr int kMaxRoomLength = 512;

    // Nothing when the path is not a room's or the room name lacks a workspace or a document.
    static std::optional<RoomAddress> fromUrl(const QUrl &url);
};

} // namespace tw::server
