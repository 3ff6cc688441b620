/*
 * Encodes and handles the sync messages: step 1 carries a state vector, while step 2 and update
 * carry a document update. handleMessage answers step 1 with a step 2 for what the peer lacks, and
 * applies step 2 or update to the document. MessageHandler adds the outer kind (Sync,
 * AwarenessMsg, QueryAwareness, Auth), builds the greeting sent on connect, and routes incoming
 * messages, returning any replies to send.
 */
#include "ycrdt/Sync.h"

#include "ycrdt/Awareness.h"
#include "ycrdt/Decoder.h"
#include "ycrdt/Doc.h"
#include "ycrdt/Error.h"

namespace ycrdt {
namespace sync {

Bytes encodeSyncStep1(const Doc &doc)
{
    Encoder enc;
    enc.writeVarUint(Step1);
    enc.writeVarUint8Array(doc.encodeStateVector());
    return enc.take();
}

Bytes encodeSyncStep2(const Doc &doc, const Bytes &encodedStateVector)
{
    Encoder enc;
    enc.writeVarUint(Step2);
    // The update holds what the document has beyond the given state vector.
    enc.writeVarUint8Array(doc.encodeStateAsUpdate(encodedStateVector));
    return enc.take();
}

Bytes encodeUpdate(const Bytes &update)
{
    Encoder enc;
    enc.writeVarUint(Update);
    enc.writeVarUint8Array(update);
    return enc.take();
}

namespace {

Bytes handleFrom(Doc &doc, Decoder &dec, const void *origin)
{
    uint64_t type = dec.readVarUint();
    switch (type) {
    case Step1: {
        Bytes sv = dec.readVarUint8Array();
        // A malformed state vector throws here, before any reply is encoded.
        decodeStateVector(sv); // validate before answering
        return encodeSyncStep2(doc, sv);
    }
    case Step2:
    case Update: {
        Bytes update = dec.readVarUint8Array();
        doc.applyUpdate(update, origin);
        // An empty result means nothing to send; callers skip empty replies.
        return {};
    }
    default:
        throw DecodeError("unknown sync message type");
    }
}

} // namespace

Bytes handleMessage(Doc &doc, const uint8_t *data, size_t size, const void *origin)
{
    Decoder dec(data, size);
    return handleFrom(doc, dec, origin);
}

Bytes handleMessage(Doc &doc, const Bytes &message, const void *origin)
{
    return handleMessage(doc, message.data(), message.size(), origin);
}

} // namespace sync

std::vector<Bytes> MessageHandler::greeting() const
{
    std::vector<Bytes> out;
    Encoder enc;
    enc.writeVarUint(Sync);
    Bytes step1 = sync::encodeSyncStep1(m_doc);
    // The inner sync message follows the outer kind directly, not as a length-prefixed array.
    enc.writeRaw(step1.data(), step1.size());
    out.push_back(enc.take());
    // Awareness is added only when a local state exists, and only for this client.
    if (m_awareness && m_awareness->localState())
        out.push_back(frameAwareness(m_awareness->encodeUpdate({ m_awareness->clientId() })));
    return out;
}

Bytes MessageHandler::frameUpdate(const Bytes &update)
{
    Encoder enc;
    enc.writeVarUint(Sync);
    Bytes inner = sync::encodeUpdate(update);
    enc.writeRaw(inner.data(), inner.size());
    return enc.take();
}

Bytes MessageHandler::frameAwareness(const Bytes &awarenessUpdate)
{
    Encoder enc;
    enc.writeVarUint(AwarenessMsg);
    enc.writeVarUint8Array(awarenessUpdate);
    return enc.take();
}

std::vector<Bytes> MessageHandler::handle(const Bytes &message, const void *origin)
{
    Decoder dec(message);
    uint64_t type = dec.readVarUint();
    std::vector<Bytes> out;
    switch (type) {
    case Sync: {
        // Where the inner sync message begins, after the outer kind's varuint.
        size_t offset = message.size() - dec.remaining();
        Bytes reply = sync::handleMessage(m_doc, message.data() + offset, dec.remaining(), origin);
        // Only step 1 produces a reply, which is wrapped in the outer Sync kind.
        if (!reply.empty()) {
            Encoder enc;
            enc.writeVarUint(Sync);
            enc.writeRaw(reply.data(), reply.size());
            out.push_back(enc.take());
        }
        break;
    }
    case AwarenessMsg: {
        Bytes update = dec.readVarUint8Array();
        if (m_awareness)
            m_awareness->applyUpdate(update);
        break;
    }
    case QueryAwareness:
        // A query is answered with the states of all known clients.
        if (m_awareness)
            out.push_back(frameAwareness(m_awareness->encodeUpdate(m_awareness->clients())));
        break;
    case Auth:
        break; // permission messages are the transport's business
    default:
        // An unknown outer kind throws, as do cut-short messages from the decoder.
        throw DecodeError("unknown message type");
    }
    return out;
}

} // namespace ycrdt
