/*
 * Builds the permission-denied message under the outer Auth kind and frames oversized messages as
 * batches. framesFor splits a message longer than MaxChunkBytes into a start marker, chunks and an
 * end marker. BatchAssembler reverses this as a state machine: a start marker opens a batch,
 * binary frames append to the buffer, and an end marker checks id, size and count before releasing
 * the message. Every failure clears the partial batch.
 */
#include "ycrdt/RoomWire.h"

#include "ycrdt/Any.h"
#include "ycrdt/Decoder.h"
#include "ycrdt/Error.h"
#include "ycrdt/Sync.h"

#include <cmath>
#include <random>

namespace ycrdt::room {

namespace {
// The sub-kind written after the outer Auth kind for a denial.
constexpr uint64_t PermissionDenied = 0;

// A JSON number that is a whole count, no larger than JavaScript keeps exactly.
std::optional<uint64_t> wholeNumber(const Any &value)
{
    if (!value.isNumber())
        return std::nullopt;
    const double n = value.toNumber();
    // The negated comparison also rejects NaN, because NaN compares false. So -1 and 2.5 give
    // nothing, while 3.0 gives 3.
    if (!(n >= 0) || n > double(Decoder::MaxSafeInteger) || std::floor(n) != n)
        return std::nullopt;
    return uint64_t(n);
}
} // namespace

Bytes encodePermissionDenied(std::string_view reason)
{
    Encoder enc;
    enc.writeVarUint(MessageHandler::Auth);
    enc.writeVarUint(PermissionDenied);
    enc.writeVarString(reason);
    return enc.take();
}

std::optional<std::string> decodePermissionDenied(const Bytes &message)
{
    Decoder dec(message);
    // Any other outer kind or Auth sub-kind returns nothing without reading the reason.
    if (dec.readVarUint() != MessageHandler::Auth || dec.readVarUint() != PermissionDenied)
        return std::nullopt;
    return dec.readVarString();
}

std::string encodeBatchMarker(const BatchMarker &marker)
{
    const Any json
        = Any::object({ { "id", marker.id }, { "type", marker.type == BatchMarker::Start ? "start" : "end" },
            { "size", marker.size }, { "count", marker.count } });
    // The sentinel, then '#', then the JSON object; parseBatchMarker expects exactly this layout.
    return std::string(BatchSentinel) + "#" + json.toJson();
}

bool isBatchMarker(std::string_view text)
{
    // substr clamps at the text's length, so a text shorter than the sentinel compares unequal
    // instead of throwing.
    return text.substr(0, BatchSentinel.size()) == BatchSentinel;
}

std::optional<BatchMarker> parseBatchMarker(std::string_view text)
{
    // At least one character must follow the sentinel, and it must be '#'.
    if (!isBatchMarker(text) || text.size() <= BatchSentinel.size() || text[BatchSentinel.size()] != '#')
        return std::nullopt;
    Any json;
    try {
        // Invalid JSON makes the marker malformed rather than propagating the exception.
        json = Any::fromJson(text.substr(BatchSentinel.size() + 1));
    } catch (const DecodeError &) {
        return std::nullopt;
    }
    if (!json.isObject() || !json["type"].isString())
        return std::nullopt;
    BatchMarker marker;
    const std::string &type = json["type"].toString();
    if (type == "start")
        marker.type = BatchMarker::Start;
    else if (type == "end")
        marker.type = BatchMarker::End;
    else
        return std::nullopt;
    // Both fields must be whole numbers, or the whole marker is rejected.
    const auto size = wholeNumber(json["size"]);
    const auto count = wholeNumber(json["count"]);
    if (!size || !count)
        return std::nullopt;
    marker.size = *size;
    marker.count = *count;
    // Senders always write a string id; a missing one only fails to match its partner marker.
    if (json["id"].isString())
        marker.id = json["id"].toString();
    return marker;
}

std::vector<Frame> framesFor(const Bytes &message, const std::string &batchId)
{
    std::vector<Frame> frames;
    // A message of exactly MaxChunkBytes still goes out as a single frame.
    if (message.size() <= MaxChunkBytes) {
        frames.emplace_back(message);
        return frames;
    }
    // Ceiling division: 2,500,000 bytes gives 3 chunks of 1,000,000, 1,000,000 and 500,000 bytes.
    const uint64_t count = (message.size() + MaxChunkBytes - 1) / MaxChunkBytes;
    // Both markers carry the same id, total size and count, which the assembler compares at the
    // end.
    frames.emplace_back(encodeBatchMarker({ batchId, BatchMarker::Start, message.size(), count }));
    for (size_t at = 0; at < message.size(); at += MaxChunkBytes) {
        const size_t end = std::min(message.size(), at + MaxChunkBytes);
        frames.emplace_back(Bytes(message.begin() + ptrdiff_t(at), message.begin() + ptrdiff_t(end)));
    }
    frames.emplace_back(encodeBatchMarker({ batchId, BatchMarker::End, message.size(), count }));
    return frames;
}

std::string randomBatchId()
{
    // One generator per thread, seeded once from random_device.
    static thread_local std::mt19937_64 random { std::random_device {}() };
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string id;
    for (int i = 0; i < 6; ++i)
        id += digits[random() % 36];
    return id;
}

// Clearing all state lets the frames that follow start fresh; the non-empty error tells the caller
// to close.
BatchAssembler::Result BatchAssembler::fail(std::string why)
{
    m_start.reset();
    m_buffer = Bytes();
    m_chunks = 0;
    return { std::nullopt, std::move(why) };
}

BatchAssembler::Result BatchAssembler::onText(std::string_view text)
{
    // A non-marker text frame yields neither a message nor an error.
    if (!isBatchMarker(text))
        return {}; // stray text frames carry nothing of the protocol
    const auto marker = parseBatchMarker(text);
    if (!marker)
        return fail("malformed batch marker");
    if (marker->type == BatchMarker::Start) {
        if (m_start)
            return fail("batch started inside another batch");
        if (marker->size > m_max)
            return fail("batch of " + std::to_string(marker->size) + " bytes is over the limit");
        // Checked after the size limit; a batch with zero size or zero count is refused.
        if (marker->count == 0 || marker->size == 0)
            return fail("empty batch");
        m_start = marker;
        // Reserved from the declared size, which the limit check above has already capped.
        m_buffer.reserve(size_t(marker->size));
        m_chunks = 0;
        return {};
    }
    if (!m_start)
        return fail("batch end without a start");
    // The end marker must match the start marker, and the bytes and chunks actually received must
    // match the declared totals.
    if (marker->id != m_start->id || marker->size != m_start->size || marker->count != m_start->count
        || m_buffer.size() != m_start->size || m_chunks != m_start->count)
        return fail("batch chunks do not add up to its markers");
    // The buffer is moved out, then reassigned so it is a valid empty buffer for the next batch.
    Result done { std::move(m_buffer), {} };
    m_start.reset();
    m_buffer = Bytes();
    m_chunks = 0;
    return done;
}

BatchAssembler::Result BatchAssembler::onBinary(Bytes frame)
{
    // Outside a batch, each binary frame is a whole message.
    if (!m_start)
        return { std::move(frame), {} };
    // Checked before appending, so the buffer never grows past the declared size or chunk count.
    if (m_buffer.size() + frame.size() > m_start->size || m_chunks + 1 > m_start->count)
        return fail("batch chunks exceed the declared size");
    m_buffer.insert(m_buffer.end(), frame.begin(), frame.end());
    ++m_chunks;
    return {};
}

} // namespace ycrdt::room
