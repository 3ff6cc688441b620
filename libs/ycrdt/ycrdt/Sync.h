#pragma once

#include "ycrdt/Encoder.h"

namespace ycrdt {

class Awareness;
class Doc;

// The Yjs sync protocol: step 1 sends a state vector, step 2 answers with the missing update, and update
// messages carry later changes.
namespace sync {

enum MessageType : uint8_t { Step1 = 0, Step2 = 1, Update = 2 };

Bytes encodeSyncStep1(const Doc &doc);
Bytes encodeSyncStep2(const Doc &doc, const Bytes &encodedStateVector);
Bytes encodeUpdate(const Bytes &update);

// Reads one sync message and applies it; returns the reply to send (step 2 for a step 1), or empty bytes.
// Throws DecodeError for a malformed message; the document is then unchanged.
Bytes handleMessage(Doc &doc, const Bytes &message, const void *origin = nullptr);
Bytes handleMessage(Doc &doc, const uint8_t *data, size_t size, const void *origin = nullptr);

} // namespace sync

// The framing y-websocket style servers use around sync and awareness messages: a leading message type
// (0 sync, 1 awareness, 3 query awareness) followed by the payload.
class MessageHandler {
public:
    enum Outer : uint8_t { Sync = 0, AwarenessMsg = 1, Auth = 2, QueryAwareness = 3 };

    MessageHandler(Doc &doc, Awareness *awareness = nullptr)
        : m_doc(doc)
        , m_awareness(awareness)
    {
    }

    // The first message to send on connect: sync step 1 (and the local awareness state if there is one).
    std::vector<Bytes> greeting() const;
    // Handles a framed message; returns the framed replies (possibly none). Throws DecodeError on bad input.
    std::vector<Bytes> handle(const Bytes &message, const void *origin = nullptr);
    static Bytes frameUpdate(const Bytes &update);
    static Bytes frameAwareness(const Bytes &awarenessUpdate);

private:
    Doc &m_doc;
    Awareness *m_awareness;
};

} // namespace ycrdt
