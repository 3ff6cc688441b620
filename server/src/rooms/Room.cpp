#include "Room.h"

#include "ycrdt/Decoder.h"
#include "ycrdt/Error.h"
#include "ycrdt/Sync.h"
#include "ycrdt/Update.h"

#include <algorithm>
#include <cstdio>

namespace tw::server {

using ycrdt::Bytes;
using ycrdt::MessageHandler;

namespace {
std::shared_ptr<const Bytes> shared(Bytes message)
{
    return std::make_shared<const Bytes>(std::move(message));
}
} // namespace

Room::Room(std::string name, const std::vector<RoomStore::Entry> &log)
    : m_name(std::move(name))
    , m_awareness(m_doc.clientId())
{
    // The server has no presence of its own; it only keeps its members'.
    m_awareness.setLocalState(std::nullopt);
    for (const RoomStore::Entry &entry : log) {
        try {
            m_doc.applyUpdate(reinterpret_cast<const uint8_t *>(entry.update.data()), entry.update.size());
        } catch (const ycrdt::DecodeError &e) {
            std::fprintf(stderr, "[rooms] skipping entry %lld of room %s: %s\n",
                static_cast<long long>(entry.seq), m_name.c_str(), e.what());
        }
        lastSeq = std::max(lastSeq, entry.seq);
    }
    logEntries = std::int64_t(log.size());
    m_doc.onUpdate([this](const Bytes &update, const void *, ycrdt::Transaction &) {
        if (m_capturing)
            m_captured.push_back(update);
    });
    // Renewals count: they change no state but keep it from timing out elsewhere.
    m_awareness.onUpdate([this](const ycrdt::Awareness::Changes &, bool) { m_awarenessTouched = true; });
}

void Room::join(RoomMember &member, Effects &out)
{
    m_members.push_back(&member);
    for (Bytes &greeting : MessageHandler(m_doc).greeting())
        out.sends.push_back({ &member, shared(std::move(greeting)) });
    const std::vector<uint64_t> present = m_awareness.clients();
    if (!present.empty())
        out.sends.push_back(
            { &member, shared(MessageHandler::frameAwareness(m_awareness.encodeUpdate(present))) });
}

void Room::leave(RoomMember &member, Effects &out)
{
    m_members.erase(std::remove(m_members.begin(), m_members.end(), &member), m_members.end());
    const std::vector<uint64_t> gone(member.awarenessClients.begin(), member.awarenessClients.end());
    member.awarenessClients.clear();
    if (gone.empty())
        return;
    m_awareness.removeStates(gone);
    const auto message = shared(MessageHandler::frameAwareness(m_awareness.encodeUpdate(gone)));
    for (RoomMember *other : m_members)
        out.sends.push_back({ other, message });
}

void Room::receive(RoomMember &from, const Bytes &message, Effects &out)
{
    ycrdt::Decoder dec(message);
    switch (dec.readVarUint()) {
    case MessageHandler::Sync: {
        const uint64_t type = dec.readVarUint();
        Bytes payload = dec.readVarUint8Array();
        if (type == ycrdt::sync::Step1) {
            ycrdt::decodeStateVector(payload); // validate before answering
            ycrdt::Encoder reply;
            reply.writeVarUint(MessageHandler::Sync);
            const Bytes step2 = ycrdt::sync::encodeSyncStep2(m_doc, payload);
            reply.writeRaw(step2.data(), step2.size());
            out.sends.push_back({ &from, shared(reply.take()) });
            return;
        }
        if (type != ycrdt::sync::Step2 && type != ycrdt::sync::Update)
            throw ycrdt::DecodeError("unknown sync message type");
        if (from.readOnly)
            return;
        // Only what the document did not have yet comes out of its update event: that is what is
        // logged and relayed (by the caller), so repeated or stale updates cost nothing downstream.
        m_captured.clear();
        m_capturing = true;
        try {
            m_doc.applyUpdate(payload, &from);
        } catch (...) {
            m_capturing = false;
            throw;
        }
        m_capturing = false;
        for (Bytes &update : m_captured)
            out.appends.push_back(std::move(update));
        m_captured.clear();
        return;
    }
    case MessageHandler::AwarenessMsg: {
        const Bytes update = dec.readVarUint8Array();
        m_awarenessTouched = false;
        const auto changes = m_awareness.applyUpdate(update);
        for (uint64_t client : changes.added)
            from.awarenessClients.insert(client);
        for (uint64_t client : changes.updated)
            from.awarenessClients.insert(client);
        for (uint64_t client : changes.removed)
            from.awarenessClients.erase(client);
        // Stale or repeated states (clients pass on what they heard) stop here.
        if (!m_awarenessTouched)
            return;
        // To everyone, the sender too: a participant alone in a room still hears its own renewals,
        // which keeps its silence check from closing a healthy connection.
        const auto relayed = shared(message);
        for (RoomMember *member : m_members)
            out.sends.push_back({ member, relayed });
        return;
    }
    case MessageHandler::QueryAwareness: {
        const std::vector<uint64_t> present = m_awareness.clients();
        out.sends.push_back(
            { &from, shared(MessageHandler::frameAwareness(m_awareness.encodeUpdate(present))) });
        return;
    }
    default:
        return; // auth messages and kinds this server does not know carry nothing for it
    }
}

} // namespace tw::server
