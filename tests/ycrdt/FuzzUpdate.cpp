// libFuzzer target: feeds arbitrary bytes to every decoder that takes input from peers. None may crash, hang
// or allocate without bound; a rejected input must leave the document as it was.
#include "ycrdt/Awareness.h"
#include "ycrdt/Doc.h"
#include "ycrdt/Error.h"
#include "ycrdt/Map.h"
#include "ycrdt/RelativePosition.h"
#include "ycrdt/Sync.h"
#include "ycrdt/Text.h"
#include "ycrdt/Update.h"

#include <cstdlib>

using namespace ycrdt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes input(data, data + size);
    Doc doc(1);
    doc.setPendingLimit(10000);
    doc.getText("t").insert(0, "seed text");
    doc.getMap("m");
    Bytes before = doc.encodeStateAsUpdate();
    try {
        doc.applyUpdate(input);
    } catch (const DecodeError &) {
        if (doc.encodeStateAsUpdate() != before)
            std::abort(); // a rejected update changed the document
    }
    // Whatever was accepted must encode to something that decodes again.
    try {
        Doc copy(2);
        copy.applyUpdate(doc.encodeStateAsUpdate());
    } catch (const DecodeError &) {
        std::abort();
    }
    try {
        mergeUpdates({ input, before });
    } catch (const DecodeError &) {
    }
    try {
        Doc other(3);
        sync::handleMessage(other, input);
    } catch (const DecodeError &) {
    }
    try {
        // Remote cursors arrive as encoded relative positions.
        toAbsolutePosition(RelativePosition::decode(input), doc);
    } catch (const DecodeError &) {
    }
    try {
        Awareness aw(4);
        aw.applyUpdate(input);
    } catch (const DecodeError &) {
    }
    return 0;
}
