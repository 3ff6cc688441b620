// A line-oriented driver around ycrdt for the node interoperability tests: each input line is a JSON
// command, each output line a JSON answer. The node side (tests/peers) runs the same operations with yjs and
// compares documents, updates and protocol messages.
#include "ycrdt/Array.h"
#include "ycrdt/Awareness.h"
#include "ycrdt/AwarenessCursor.h"
#include "ycrdt/Doc.h"
#include "ycrdt/Error.h"
#include "ycrdt/Map.h"
#include "ycrdt/RelativePosition.h"
#include "ycrdt/Sync.h"
#include "ycrdt/Text.h"
#include "ycrdt/UndoManager.h"
#include "ycrdt/XmlElement.h"
#include "ycrdt/XmlFragment.h"
#include "ycrdt/XmlText.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>

using namespace ycrdt;

namespace {

// The standard base64 alphabet; a character's position in it is its 6-bit value, which both
// toBase64 and fromBase64 rely on.
const char *B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Encodes each group of three bytes as four characters, then pads a one- or two-byte tail with
// '='. For a 4-byte input the loop handles bytes 0..2 (0+2<4) and stops at i=3. The i+1==size
// branch then emits two characters plus "==", giving 8 characters. An empty input gives an empty
// string.
std::string toBase64(const Bytes &b)
{
    std::string out;
    size_t i = 0;
    // i + 2 < size makes sure all three bytes of the group exist, so after the loop the tail is 0,
    // 1 or 2 bytes.
    for (; i + 2 < b.size(); i += 3) {
        uint32_t v = (uint32_t(b[i]) << 16) | (uint32_t(b[i + 1]) << 8) | b[i + 2];
        out += B64[v >> 18];
        out += B64[(v >> 12) & 63];
        out += B64[(v >> 6) & 63];
        out += B64[v & 63];
    }
    if (i + 1 == b.size()) {
        uint32_t v = uint32_t(b[i]) << 16;
        out += B64[v >> 18];
        out += B64[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == b.size()) {
        uint32_t v = (uint32_t(b[i]) << 16) | (uint32_t(b[i + 1]) << 8);
        out += B64[v >> 18];
        out += B64[(v >> 12) & 63];
        out += B64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Decodes leniently: padding, characters outside the alphabet and leftover bits are skipped rather
// than reported, so malformed text yields fewer bytes instead of an error.
Bytes fromBase64(const std::string &s)
{
    Bytes out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : s) {
        const char *p = std::strchr(B64, c);
        // strchr also matches the terminating NUL of B64, hence the separate !c test; '=' is
        // skipped so padding contributes no bits.
        if (c == '=' || !p || !c)
            continue;
        acc = (acc << 6) | uint32_t(p - B64);
        bits += 6;
        // Each character adds 6 bits, and once 8 are buffered the top 8 of them form a byte. For
        // four characters: 12 bits give a byte with 4 left, 10 give a byte with 2 left, and 8 give
        // a byte with 0 left, so 3 bytes. Older bits shift out of the 32-bit acc without affecting
        // the low bits still in use.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// Normalises a value for comparison: it recurses into arrays and objects, drops object entries
// whose value is undefined and sorts keys. Two snapshots with the same content therefore encode to
// the same JSON whatever order their keys were produced in.
Any canonical(const Any &v)
{
    if (v.isArray()) {
        Any::ArrayT a;
        for (const auto &e : v.toArray())
            a.push_back(canonical(e));
        return Any(std::move(a));
    }
    if (v.isObject()) {
        Any::ObjectT o;
        for (const auto &[k, e] : v.toObject()) {
            if (!e.isUndefined())
                o.emplace_back(k, canonical(e));
        }
        std::sort(o.begin(), o.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        return Any(std::move(o));
    }
    return v;
}

Any snapshot(Branch *b);

// A Value holds either a nested shared type or a plain Any; nested types are snapshotted
// recursively.
Any valueSnapshot(const Value &v)
{
    return v.type ? snapshot(v.type) : v.any;
}

// Turns a text delta into a JSON array of objects keyed insert, retain or delete. An insert with
// no values is plain text; otherwise only its first value is shown, as an embed. Attributes are
// added only when non-empty.
Any deltaSnapshot(const std::vector<DeltaOp> &delta)
{
    Any::ArrayT ops;
    for (const auto &op : delta) {
        Any::ObjectT o;
        switch (op.kind) {
        case DeltaOp::Kind::Insert:
            o.emplace_back("insert", op.values.empty() ? Any(op.text) : valueSnapshot(op.values.front()));
            break;
        case DeltaOp::Kind::Retain:
            o.emplace_back("retain", Any(op.length));
            break;
        case DeltaOp::Kind::Delete:
            o.emplace_back("delete", Any(op.length));
            break;
        }
        if (!op.attributes.empty())
            o.emplace_back("attributes", Any(op.attributes));
        ops.push_back(Any(std::move(o)));
    }
    return Any(std::move(ops));
}

// Like deltaSnapshot but for list types: an insert carries all of its values as an array, and
// every other kind is shown as retain or delete with its length.
Any listDeltaSnapshot(const std::vector<DeltaOp> &delta)
{
    Any::ArrayT ops;
    for (const auto &op : delta) {
        Any::ObjectT o;
        if (op.kind == DeltaOp::Kind::Insert) {
            Any::ArrayT values;
            for (const auto &v : op.values)
                values.push_back(valueSnapshot(v));
            o.emplace_back("insert", Any(std::move(values)));
        } else {
            o.emplace_back(op.kind == DeltaOp::Kind::Retain ? "retain" : "delete", Any(op.length));
        }
        ops.push_back(Any(std::move(o)));
    }
    return Any(std::move(ops));
}

// Converts a shared type to plain JSON data, recursing through nested types. XmlText and
// XmlFragment are wrapped in tagged objects so they cannot be confused with Text or Array
// snapshots. An unrecognised ref gives an undefined Any, which canonical later drops from objects.
Any snapshot(Branch *b)
{
    switch (b->ref) {
    case TypeRef::Text:
        return deltaSnapshot(Text(b).toDelta());
    case TypeRef::XmlText:
        return Any::object({ { "xmlText", deltaSnapshot(Text(b).toDelta()) } });
    case TypeRef::Array: {
        Any::ArrayT a;
        for (const auto &v : b->listValues())
            a.push_back(valueSnapshot(v));
        return Any(std::move(a));
    }
    case TypeRef::Map: {
        Any::ObjectT o;
        for (const auto &[k, v] : b->mapEntries())
            o.emplace_back(k, valueSnapshot(v));
        return Any(std::move(o));
    }
    case TypeRef::XmlElement:
    case TypeRef::XmlFragment: {
        Any::ArrayT children;
        for (const auto &v : b->listValues())
            children.push_back(valueSnapshot(v));
        // Fragments have no node name or attributes, so only their children are reported.
        if (b->ref == TypeRef::XmlFragment)
            return Any::object({ { "fragment", Any(std::move(children)) } });
        Any::ObjectT attrs;
        for (const auto &[k, v] : b->mapEntries())
            attrs.emplace_back(k, valueSnapshot(v));
        return Any::object({ { "nodeName", Any(b->nodeName) }, { "attributes", Any(std::move(attrs)) },
            { "children", Any(std::move(children)) } });
    }
    default:
        return Any();
    }
}

// Maps a command's kind string to a TypeRef. Any other string throws UsageError, which main
// reports as an error answer.
TypeRef refOf(const std::string &kind)
{
    if (kind == "text")
        return TypeRef::Text;
    if (kind == "array")
        return TypeRef::Array;
    if (kind == "map")
        return TypeRef::Map;
    if (kind == "xmlFragment")
        return TypeRef::XmlFragment;
    if (kind == "xmlElement")
        return TypeRef::XmlElement;
    if (kind == "xmlText")
        return TypeRef::XmlText;
    throw UsageError("unknown kind " + kind);
}

// Per-document state kept between commands; awareness and undo stay null until their own "new"
// commands create them.
struct Peer {
    std::unique_ptr<Doc> doc;
    std::unique_ptr<Awareness> awareness;
    std::unique_ptr<UndoManager> undo;
    std::vector<Bytes> updates; // updates emitted by transactions, in order
    // Events recorded by observers registered with "observe" and drained by "events".
    Any::ArrayT events;
};

// Keyed by the command's "doc" name; std::map never moves its elements, which the callbacks that
// capture Peer references rely on.
std::map<std::string, Peer> peers;

// Transaction origins by name ("remote", ...): one stable address per name.
const void *originNamed(const Any &name)
{
    // Map nodes never move, so each name keeps one address for the life of the process and equal
    // names give equal origins; a non-string name means no origin.
    static std::map<std::string, int> origins;
    if (!name.isString())
        return nullptr;
    return &origins[name.toString()];
}

Any relativePositionAnswer(const RelativePosition &pos)
{
    return Any::object({ { "encoded", Any(toBase64(pos.encode())) }, { "json", pos.toJson() } });
}

// The index a relative position points to now, and whether it is in the type the command's path names.
Any absoluteAnswer(Doc &doc, const std::optional<AbsolutePosition> &abs, Branch *expected)
{
    // A relative position that does not resolve is answered as JSON null.
    if (!abs)
        return Any(nullptr);
    return Any::object({ { "index", Any(abs->index) }, { "inType", Any(abs->type == expected) } });
}

// Follows cmd["path"]: the first element names a root, fetched or created with the kind in
// cmd["root"]. Each later string is a map key and each number a list index. For path ["m", "list",
// 1] with root "map", it takes root map m, then its key "list", then element 1 of that. Every step
// must land on a shared type, or UsageError is thrown.
Branch *resolve(Doc &doc, const Any &cmd)
{
    const auto &path = cmd["path"].toArray();
    if (path.empty())
        throw UsageError("empty path");
    Branch *b = doc.rootBranch(path[0].toString(), refOf(cmd["root"].toString()));
    for (size_t i = 1; i < path.size(); ++i) {
        Value v
            = path[i].isString() ? b->mapGet(path[i].toString()) : b->listGet(uint64_t(path[i].toNumber()));
        if (!v.type)
            throw UsageError("path does not lead to a type");
        b = v.type;
    }
    return b;
}

// Absent or non-object attrs give nullopt; text.insert passes that through, while insertEmbed and
// format substitute an empty set.
std::optional<Attributes> attrsOf(const Any &cmd)
{
    if (!cmd["attrs"].isObject())
        return std::nullopt;
    return cmd["attrs"].toObject();
}

// Applies one editing command to the type its path names. "transact" runs its sub-commands
// recursively inside a single transaction, each resolving its own path, and an unknown op throws
// UsageError.
void runOp(Doc &doc, const Any &cmd)
{
    const std::string &op = cmd["op"].toString();
    if (op == "transact") {
        doc.transact([&](Transaction &) {
            for (const auto &sub : cmd["ops"].toArray())
                runOp(doc, sub);
        });
        return;
    }
    Branch *b = resolve(doc, cmd);
    auto idx = [&](const char *k) { return uint64_t(cmd[k].toNumber()); };
    if (op == "text.insert") {
        Text(b).insert(idx("index"), cmd["text"].toString(), attrsOf(cmd));
    } else if (op == "text.insertEmbed") {
        Text(b).insertEmbed(idx("index"), cmd["embed"], attrsOf(cmd).value_or(Attributes {}));
    } else if (op == "text.delete") {
        Text(b).remove(idx("index"), idx("len"));
    } else if (op == "text.format") {
        Text(b).format(idx("index"), idx("len"), attrsOf(cmd).value_or(Attributes {}));
    } else if (op == "array.insert") {
        Array(b).insert(idx("index"), cmd["values"].toArray());
    } else if (op == "array.push") {
        Array(b).push(cmd["values"].toArray());
    } else if (op == "array.delete") {
        Array(b).remove(idx("index"), idx("len"));
    } else if (op == "array.insertType") {
        // Nested types are created through the Branch API, which takes the Transaction explicitly,
        // hence the transact wrapper.
        doc.transact(
            [&](Transaction &t) { b->listInsertType(t, idx("index"), refOf(cmd["kind"].toString())); });
    } else if (op == "map.set") {
        Map(b).set(cmd["key"].toString(), cmd["value"]);
    } else if (op == "map.delete") {
        Map(b).remove(cmd["key"].toString());
    } else if (op == "map.setType") {
        doc.transact(
            [&](Transaction &t) { b->mapSetType(t, cmd["key"].toString(), refOf(cmd["kind"].toString())); });
    } else if (op == "xml.insertElement") {
        XmlFragment(b).insertElement(idx("index"), cmd["name"].toString());
    } else if (op == "xml.insertText") {
        XmlFragment(b).insertText(idx("index"));
    } else if (op == "xml.delete") {
        XmlFragment(b).remove(idx("index"), idx("len"));
    } else if (op == "xml.setAttribute") {
        XmlElement(b).setAttribute(cmd["name"].toString(), cmd["value"]);
    } else if (op == "xml.removeAttribute") {
        XmlElement(b).removeAttribute(cmd["name"].toString());
    } else {
        throw UsageError("unknown op " + op);
    }
}

// Dispatches one command. merge and diff work on raw updates and need no document, so they run
// before the doc name is looked up. "new" creates or replaces a peer, and every other command
// needs an existing peer or throws UsageError.
Any handle(const Any &cmd)
{
    const std::string &c = cmd["cmd"].toString();
    if (c == "merge") {
        std::vector<Bytes> updates;
        for (const auto &u : cmd["updates"].toArray())
            updates.push_back(fromBase64(u.toString()));
        return Any::object({ { "update", Any(toBase64(mergeUpdates(updates))) } });
    }
    if (c == "diff") {
        // Keeps only the part of the update that the given state vector does not already cover.
        Bytes u = diffUpdate(
            fromBase64(cmd["update"].toString()), decodeStateVector(fromBase64(cmd["sv"].toString())));
        return Any::object({ { "update", Any(toBase64(u)) } });
    }
    const std::string &name = cmd["doc"].toString();
    if (c == "new") {
        // operator[] creates the peer if it is absent. An existing peer gets a fresh Doc, and its
        // recorded updates, events and awareness are discarded. Without a numeric "client" the Doc
        // picks its own client id.
        Peer &p = peers[name];
        p.doc = cmd["client"].isNumber() ? std::make_unique<Doc>(uint64_t(cmd["client"].toNumber()))
                                         : std::make_unique<Doc>();
        if (cmd["gc"].isBool())
            p.doc->setGc(cmd["gc"].toBool());
        p.updates.clear();
        p.events.clear();
        // Every update a transaction emits is recorded for the "updates" command; capturing p by
        // reference holds because map nodes do not move.
        p.doc->onUpdate([&p](const Bytes &u, const void *, Transaction &) { p.updates.push_back(u); });
        p.awareness.reset();
        return Any::object({});
    }
    auto it = peers.find(name);
    if (it == peers.end())
        throw UsageError("no such doc");
    Peer &p = it->second;
    Doc &doc = *p.doc;
    if (c == "op") {
        runOp(doc, cmd);
        return Any::object({});
    }
    if (c == "updates") {
        Any::ArrayT out;
        for (const auto &u : p.updates)
            out.push_back(Any(toBase64(u)));
        // Draining, so each update is reported once.
        p.updates.clear();
        return Any::object({ { "updates", Any(std::move(out)) } });
    }
    if (c == "encode") {
        // With an encoded state vector only content missing from it is encoded; otherwise the
        // whole state.
        Bytes u = cmd["sv"].isString() ? doc.encodeStateAsUpdate(fromBase64(cmd["sv"].toString()))
                                       : doc.encodeStateAsUpdate();
        return Any::object({ { "update", Any(toBase64(u)) } });
    }
    if (c == "sv")
        return Any::object({ { "sv", Any(toBase64(doc.encodeStateVector())) } });
    if (c == "apply") {
        // A named origin maps to a stable pointer, so transactions from repeated applies with the
        // same name share one origin.
        doc.applyUpdate(fromBase64(cmd["update"].toString()), originNamed(cmd["origin"]));
        // pending tells whether applied content is still waiting for missing dependencies.
        return Any::object({ { "pending", Any(doc.hasPending()) } });
    }
    if (c == "snapshot") {
        Any::ObjectT out;
        for (const auto &r : cmd["roots"].toArray()) {
            const auto &rootName = r[std::string_view("name")].toString();
            Branch *b = doc.rootBranch(rootName, refOf(r[std::string_view("kind")].toString()));
            out.emplace_back(rootName, snapshot(b));
        }
        return Any::object({ { "snapshot", canonical(Any(std::move(out))) } });
    }
    if (c == "dump") {
        // The raw item list of a type, for debugging differences against yjs.
        Any::ArrayT items;
        // Lists the type's items from start along right as "client:clock+length", with " D" if
        // deleted, the content ref number and key=value for format items. Then it lists the type's
        // index markers with the index each holds.
        for (const Item *i = resolve(doc, cmd)->start; i; i = i->right) {
            std::string s = std::to_string(i->id.client) + ":" + std::to_string(i->id.clock) + "+"
                + std::to_string(i->length) + (i->deleted() ? " D" : "") + " ref"
                + std::to_string(int(i->content.ref()));
            if (i->content.ref() == ContentRef::Format)
                s += " " + i->content.as<ContentFormat>().key + "="
                    + i->content.as<ContentFormat>().value.toJson();
            items.push_back(Any(s));
        }
        for (const auto &m : resolve(doc, cmd)->markers)
            items.push_back(Any("marker " + std::to_string(m.p->id.client) + ":"
                + std::to_string(m.p->id.clock) + " @" + std::to_string(m.index)));
        return Any::object({ { "items", Any(std::move(items)) } });
    }
    if (c == "observe") {
        Branch *b = resolve(doc, cmd);
        // Text and XmlText events report text deltas with attributes; other types report list
        // deltas.
        bool text = b->ref == TypeRef::Text || b->ref == TypeRef::XmlText;
        // Each event becomes a local flag, an optional delta and per-key changes with old values.
        // It is canonicalised and queued on the peer until "events" drains it.
        SharedType(b).observe([&p, text](Event &e) {
            Any::ObjectT ev;
            ev.emplace_back("local", Any(e.local()));
            if (e.childListChanged())
                ev.emplace_back("delta", text ? deltaSnapshot(e.textDelta()) : listDeltaSnapshot(e.delta()));
            Any::ObjectT keys;
            for (const auto &[k, change] : e.keys()) {
                const char *action = change.action == KeyChange::Action::Add ? "add"
                    : change.action == KeyChange::Action::Update             ? "update"
                                                                             : "delete";
                keys.emplace_back(k,
                    Any::object(
                        { { "action", Any(action) }, { "oldValue", valueSnapshot(change.oldValue) } }));
            }
            ev.emplace_back("keys", Any(std::move(keys)));
            p.events.push_back(canonical(Any(std::move(ev))));
        });
        return Any::object({});
    }
    if (c == "events") {
        // The vector is cleared after the move because a moved-from vector is only guaranteed
        // valid, not empty.
        Any out(std::move(p.events));
        p.events.clear();
        return Any::object({ { "events", out } });
    }
    // ---- relative positions
    if (c == "relpos.create") {
        // assoc defaults to 0 when absent.
        int64_t assoc = cmd["assoc"].isNumber() ? int64_t(cmd["assoc"].toNumber()) : 0;
        return relativePositionAnswer(
            RelativePosition::fromIndex(resolve(doc, cmd), uint64_t(cmd["index"].toNumber()), assoc));
    }
    if (c == "relpos.resolve") {
        // The encoded form wins over JSON. value() throws if the JSON is not a relative position,
        // and main reports that as an error.
        RelativePosition pos = cmd["encoded"].isString()
            ? RelativePosition::decode(fromBase64(cmd["encoded"].toString()))
            : RelativePosition::fromJson(cmd["json"]).value();
        // follow defaults to true unless it is given as a boolean.
        bool follow = !cmd["follow"].isBool() || cmd["follow"].toBool();
        auto abs = toAbsolutePosition(pos, doc, follow);
        Branch *expected = nullptr;
        // expected stays null when the path no longer resolves.
        try {
            expected = resolve(doc, cmd);
        } catch (const UsageError &) {
            // the path leads elsewhere now (its type was deleted)
        }
        return Any::object({ { "position", absoluteAnswer(doc, abs, expected) },
            { "reencoded", Any(toBase64(pos.encode())) } });
    }
    // ---- undo manager
    if (c == "undo.new") {
        // Each scope entry is itself an object with path and root, resolved like a command.
        std::vector<Branch *> scope;
        for (const auto &s : cmd["scope"].toArray())
            scope.push_back(resolve(doc, s));
        UndoManager::Options options;
        if (cmd["captureTimeout"].isNumber())
            options.captureTimeout = uint64_t(cmd["captureTimeout"].toNumber());
        p.undo = std::make_unique<UndoManager>(doc, scope, options);
        return Any::object({});
    }
    if (c.starts_with("undo.")) {
        if (!p.undo)
            throw UsageError("no undo manager");
        UndoManager &um = *p.undo;
        if (c == "undo.undo" || c == "undo.redo") {
            // changed carries the bool that undo or redo returns, alongside the stack states
            // afterwards.
            bool changed = c == "undo.undo" ? um.undo() : um.redo();
            return Any::object({ { "changed", Any(changed) }, { "canUndo", Any(um.canUndo()) },
                { "canRedo", Any(um.canRedo()) } });
        }
        if (c == "undo.stopCapturing") {
            um.stopCapturing();
            return Any::object({});
        }
        if (c == "undo.state")
            return Any::object({ { "canUndo", Any(um.canUndo()) }, { "canRedo", Any(um.canRedo()) } });
        if (c == "undo.clear") {
            um.clear();
            return Any::object({});
        }
    }
    // ---- sync protocol
    if (c == "sync.step1")
        return Any::object({ { "message", Any(toBase64(sync::encodeSyncStep1(doc))) } });
    if (c == "sync.handle") {
        // An empty reply is encoded as an empty string.
        Bytes reply = sync::handleMessage(doc, fromBase64(cmd["message"].toString()));
        return Any::object({ { "reply", Any(toBase64(reply)) } });
    }
    if (c == "sync.update") {
        // Wraps a raw update into a sync-protocol update message.
        return Any::object(
            { { "message", Any(toBase64(sync::encodeUpdate(fromBase64(cmd["update"].toString())))) } });
    }
    // ---- awareness
    if (c == "awareness.new") {
        // The awareness uses the document's client id, so its local state sits under the same id
        // as the doc's edits.
        p.awareness = std::make_unique<Awareness>(doc.clientId());
        if (cmd["timeout"].isNumber())
            p.awareness->setOutdatedTimeout(uint64_t(cmd["timeout"].toNumber()));
        return Any::object({});
    }
    // Every awareness command below needs an awareness created by awareness.new.
    if (!p.awareness)
        throw UsageError("no awareness");
    Awareness &aw = *p.awareness;
    if (c == "awareness.setLocal") {
        // A JSON null state clears the local state.
        if (cmd["state"].isNull())
            aw.setLocalState(std::nullopt);
        else
            aw.setLocalState(cmd["state"]);
        return Any::object({});
    }
    if (c == "awareness.encode") {
        std::vector<uint64_t> clients;
        for (const auto &v : cmd["clients"].toArray())
            clients.push_back(uint64_t(v.toNumber()));
        return Any::object({ { "update", Any(toBase64(aw.encodeUpdate(clients))) } });
    }
    if (c == "awareness.apply") {
        auto changes = aw.applyUpdate(fromBase64(cmd["update"].toString()));
        auto ids = [](const std::vector<uint64_t> &v) {
            Any::ArrayT a;
            for (auto x : v)
                a.push_back(Any(x));
            return Any(std::move(a));
        };
        return Any::object({ { "added", ids(changes.added) }, { "updated", ids(changes.updated) },
            { "removed", ids(changes.removed) } });
    }
    if (c == "awareness.states") {
        Any::ObjectT out;
        // Client ids become string keys because JSON object keys are strings; canonical then sorts
        // them as strings.
        for (const auto &[client, state] : aw.states())
            out.emplace_back(std::to_string(client), state);
        return Any::object({ { "states", canonical(Any(std::move(out))) } });
    }
    if (c == "awareness.checkOutdated") {
        // The current time is passed in explicitly, so expiry does not depend on the real clock.
        auto removed = aw.removeOutdated(uint64_t(cmd["now"].toNumber()));
        Any::ArrayT a;
        for (auto x : removed)
            a.push_back(Any(x));
        return Any::object({ { "removed", Any(std::move(a)) } });
    }
    if (c == "awareness.setCursor") {
        Branch *b = resolve(doc, cmd);
        // A null anchor clears the cursor; otherwise anchor and head are indexes in the path's
        // type, turned into relative positions.
        if (cmd["anchor"].isNull()) {
            setLocalCursor(aw, std::nullopt);
        } else {
            setLocalCursor(aw,
                AwarenessCursor { RelativePosition::fromIndex(b, uint64_t(cmd["anchor"].toNumber())),
                    RelativePosition::fromIndex(b, uint64_t(cmd["head"].toNumber())) });
        }
        return Any::object({});
    }
    if (c == "awareness.cursor") {
        // Reads the cursor another client published and resolves it against this document; inType
        // tells whether each end still lands in the path's type.
        auto cursor = cursorOf(aw, uint64_t(cmd["client"].toNumber()));
        if (!cursor)
            return Any::object({ { "cursor", Any(nullptr) } });
        Branch *b = resolve(doc, cmd);
        return Any::object({ { "cursor",
            Any::object({ { "anchor", absoluteAnswer(doc, toAbsolutePosition(cursor->anchor, doc), b) },
                { "head", absoluteAnswer(doc, toAbsolutePosition(cursor->head, doc), b) } }) } });
    }
    if (c == "awareness.setNow") {
        // Replaces the awareness clock with one fixed time, captured by value, until the next
        // setNow.
        aw.setClock([now = uint64_t(cmd["now"].toNumber())] { return now; });
        return Any::object({});
    }
    throw UsageError("unknown command " + c);
}

} // namespace

// Reads one JSON command per line and writes one JSON answer per line. A successful answer is the
// handler's object with "ok": true put first. Any std::exception, including UsageError and
// DecodeError, becomes {"ok":false,"error":...} and the loop goes on. Blank lines get no answer.
int main()
{
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty())
            continue;
        std::string out;
        try {
            Any cmd = Any::fromJson(line);
            Any res = handle(cmd);
            Any::ObjectT o = res.toObject();
            o.emplace(o.begin(), "ok", Any(true));
            out = Any(std::move(o)).toJson();
        } catch (const std::exception &e) {
            out = Any::object({ { "ok", Any(false) }, { "error", Any(std::string(e.what())) } }).toJson();
        }
        // Flushing after every answer lets the driving process read each reply before it sends the
        // next command.
        std::cout << out << '\n' << std::flush;
    }
    return 0;
}
