#pragma once

#include "ycrdt/Branch.h"
#include "ycrdt/DeleteSet.h"
#include "ycrdt/Encoder.h"
#include "ycrdt/StructStore.h"
#include "ycrdt/Transaction.h"
#include "ycrdt/Update.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace ycrdt {

class Array;
class Map;
class Text;
class XmlElement;
class XmlFragment;
class XmlText;

// A shared document: named root types, the struct store, and what is held back until its dependencies
// arrive. Not thread-safe: use one document from one thread.
class Doc {
public:
    // A random 32-bit client id unless one is given (tests pin it for byte-exact comparisons).
    Doc();
    explicit Doc(uint64_t clientId);
    Doc(const Doc &) = delete;
    Doc &operator=(const Doc &) = delete;
    ~Doc();

    uint64_t clientId() const { return m_clientId; }
    void setClientId(uint64_t id) { m_clientId = id; }
    // Whether deleted content is collected (on by default, as in Yjs).
    bool gc() const { return m_gc; }
    void setGc(bool on) { m_gc = on; }

    Text getText(const std::string &name);
    Array getArray(const std::string &name);
    Map getMap(const std::string &name);
    XmlFragment getXmlFragment(const std::string &name);
    XmlElement getXmlElement(const std::string &name);
    XmlText getXmlText(const std::string &name);
    // The root types by name (including those only known from remote updates).
    const std::map<std::string, Branch *> &roots() const { return m_roots; }

    // Runs f inside a transaction (joining the current one if there is one).
    void transact(
        const std::function<void(Transaction &)> &f, const void *origin = nullptr, bool local = true);

    // Applies an update (format v1). Throws DecodeError for malformed input, leaving the document unchanged.
    // Structs whose dependencies are missing wait in the pending store until they arrive.
    void applyUpdate(const Bytes &update, const void *origin = nullptr);
    void applyUpdate(const uint8_t *data, size_t size, const void *origin = nullptr);

    Bytes encodeStateAsUpdate(const StateVector &remote = {}) const;
    Bytes encodeStateAsUpdate(const Bytes &encodedStateVector) const;
    StateVector stateVector() const { return m_store.stateVector(); }
    Bytes encodeStateVector() const { return ycrdt::encodeStateVector(stateVector()); }
    DeleteSet deleteSetFromStore() const;

    // Whether structs or deletions are waiting for missing dependencies, and what they wait for.
    bool hasPending() const { return m_pendingStructs.has_value() || !m_pendingDs.empty(); }
    StateVector pendingMissing() const
    {
        return m_pendingStructs ? m_pendingStructs->missing : StateVector {};
    }
    // Upper bound on the structs held back, to bound memory under hostile input (default 1,000,000).
    void setPendingLimit(size_t structs) { m_pendingLimit = structs; }

    // Structs held back until what they depend on arrives: one update, as Yjs keeps them, and the lowest
    // clock missing per client.
    struct PendingStructs {
        StateVector missing;
        Bytes update;
        size_t count = 0; // structs in the update, to bound memory
    };

    using UpdateHandler = std::function<void(const Bytes &update, const void *origin, Transaction &)>;
    int onUpdate(UpdateHandler handler);
    int onAfterTransaction(std::function<void(Transaction &)> handler);
    void off(int subscription);

    // ---- internals used by the types and transactions
    StructStore &store() { return m_store; }
    const StructStore &store() const { return m_store; }
    Transaction *currentTransaction() { return m_transaction; }
    Branch *rootBranch(const std::string &name, TypeRef ref);
    Branch *createBranch(TypeRef ref, const std::string &nodeName);
    const std::string *intern(const std::string &key);
    uint64_t nextMarkerTimestamp() { return m_markerTimestamp++; }
    int nextSubscriptionId() { return ++m_lastSubscription; }

private:
    void cleanupTransactions();
    void cleanup(Transaction &t);
    static void checkOwnClientOrder(const Update &u);
    void checkAgainstKnownStructs(const Update &u) const;
    void checkPendingLimit(const Update &u) const;
    void readUpdate(Transaction &t, Update &update);
    std::optional<PendingStructs> integrateStructs(Transaction &t, Update &update);
    std::optional<uint64_t> missingDependency(const StructRef &r) const;
    void integrateStruct(Transaction &t, StructRef &r, uint64_t offset);
    void keepPending(std::optional<PendingStructs> rest);
    bool pendingCanProgress() const;
    void retryPending(Transaction &t);
    void applyDeleteSets(Transaction &t, const DeleteSet &incoming);
    DeleteSet applyDeleteSet(Transaction &t, const DeleteSet &ds, const std::vector<uint64_t> &clientOrder);
    void tryGcDeleteSet(const DeleteSet &ds);
    void tryMergeDeleteSet(const DeleteSet &ds);
    int tryToMergeWithLefts(std::vector<Item *> &structs, size_t pos);
    void gcItem(Item *item, bool parentGCd);
    void writeStructs(Encoder &enc, const StateVector &remote) const;

    uint64_t m_clientId;
    bool m_gc = true;
    StructStore m_store;
    std::map<std::string, Branch *> m_roots;
    std::vector<std::unique_ptr<Branch>> m_branches;
    std::unordered_set<std::string> m_keys;
    Transaction *m_transaction = nullptr;
    std::vector<std::unique_ptr<Transaction>> m_cleanups;
    bool m_cleaningUp = false;

    std::optional<PendingStructs> m_pendingStructs;
    DeleteSet m_pendingDs;
    size_t m_pendingLimit = 1000000;

    uint64_t m_markerTimestamp = 0;
    int m_lastSubscription = 0;
    std::vector<std::pair<int, UpdateHandler>> m_updateHandlers;
    std::vector<std::pair<int, std::function<void(Transaction &)>>> m_afterTransactionHandlers;

    friend class Transaction;
};

} // namespace ycrdt
