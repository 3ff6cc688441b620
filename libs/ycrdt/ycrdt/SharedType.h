#pragma once

#include "ycrdt/Branch.h"
#include "ycrdt/Doc.h"

#include <functional>
#include <vector>

namespace ycrdt {

class Event;

// Base of the typed views (Text, Array, Map, XML): a handle to a branch that the document owns. Handles are
// cheap to copy and stay valid as long as the document lives.
class SharedType {
public:
    explicit SharedType(Branch *branch = nullptr)
        : m_branch(branch)
    {
    }

    Branch *branch() const { return m_branch; }
    Doc &doc() const { return *m_branch->doc; }
    bool valid() const { return m_branch != nullptr; }
    // Whether this type was deleted (its parent removed it).
    bool isDeleted() const { return m_branch->isDeleted(); }

    // Called after each transaction that changed this type, with the change.
    int observe(std::function<void(Event &)> fn)
    {
        int id = doc().nextSubscriptionId();
        m_branch->observers.emplace_back(id, std::move(fn));
        return id;
    }
    // Called after each transaction that changed this type or anything nested in it.
    int observeDeep(std::function<void(const std::vector<Event *> &)> fn)
    {
        int id = doc().nextSubscriptionId();
        m_branch->deepObservers.emplace_back(id, std::move(fn));
        return id;
    }
    void unobserve(int id)
    {
        std::erase_if(m_branch->observers, [&](const auto &p) { return p.first == id; });
        std::erase_if(m_branch->deepObservers, [&](const auto &p) { return p.first == id; });
    }

    Any toJson() const { return m_branch->toAny(); }

    friend bool operator==(const SharedType &a, const SharedType &b) { return a.m_branch == b.m_branch; }

protected:
    void transact(const std::function<void(Transaction &)> &f) const { doc().transact(f); }

    Branch *m_branch;
};

} // namespace ycrdt
