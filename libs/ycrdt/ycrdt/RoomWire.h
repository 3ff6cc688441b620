#pragma once

#include "ycrdt/Encoder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ycrdt {

// What travels on a collaboration room's WebSocket besides the sync and awareness messages of
// MessageHandler: the permission-denied message, and the batch framing that carries a message too
// large for one frame (over 1,000,000 bytes) as a text start marker, binary chunks and a text end
// marker. Pure functions and a small state machine, shared by the room client and the room server.
namespace room {

// Largest binary frame a sender writes; longer messages go out as a batch.
inline constexpr size_t MaxChunkBytes = 1000000;
inline constexpr std::string_view BatchSentinel = "y-pk-batch";

// Outer message kind 2 with a permission-denied reason.
Bytes encodePermissionDenied(std::string_view reason);
// The reason of a permission-denied message (outer kind included); nothing for any other message.
// Throws DecodeError when the message is cut short.
std::optional<std::string> decodePermissionDenied(const Bytes &message);

struct BatchMarker {
    enum Type { Start, End };
    std::string id;
    Type type = Start;
    uint64_t size = 0; // total bytes (start) or bytes sent (end)
    uint64_t count = 0; // chunks
    friend bool operator==(const BatchMarker &, const BatchMarker &) = default;
};

// "y-pk-batch#{json}".
std::string encodeBatchMarker(const BatchMarker &marker);
// Whether a text frame claims to be a batch marker at all (other text frames are ignored).
bool isBatchMarker(std::string_view text);
// The marker of a text frame; nothing when it is not a well-formed marker.
std::optional<BatchMarker> parseBatchMarker(std::string_view text);

// One WebSocket frame to send: text (a marker) or binary.
using Frame = std::variant<std::string, Bytes>;
// The frames that carry `message`: the message itself when it fits in one chunk, else a start
// marker, the chunks and an end marker under `batchId`.
std::vector<Frame> framesFor(const Bytes &message, const std::string &batchId);
// A short random base-36 id for a batch.
std::string randomBatchId();

// Receives frames and yields whole messages, reassembling batches. A batch whose declared size is
// over `maxMessageBytes`, whose chunks do not add up to its markers, or an end without a start is a
// protocol error: the connection should be closed, and nothing of the batch is delivered.
class BatchAssembler {
public:
    explicit BatchAssembler(uint64_t maxMessageBytes)
        : m_max(maxMessageBytes)
    {
    }

    struct Result {
        std::optional<Bytes> message; // a complete message to handle
        std::string error; // non-empty: close the connection
    };
    Result onText(std::string_view text);
    Result onBinary(Bytes frame);
    bool inBatch() const { return m_start.has_value(); }
    // Bytes held for an unfinished batch.
    uint64_t buffered() const { return m_buffer.size(); }

private:
    Result fail(std::string why);

    uint64_t m_max;
    std::optional<BatchMarker> m_start;
    Bytes m_buffer;
    uint64_t m_chunks = 0;
};

} // namespace room
} // namespace ycrdt
