/*
 * Keeps the budget's totals in step with each member's own flags, so releasing, stopping a wait or
 * charging again never counts twice; closed() routes all three releases through these guarded
 * steps.
 */
#include "ConnectionBudget.h"

namespace tw::server {

ConnectionBudget::ConnectionBudget(int maxConnections, std::size_t maxBufferedBytes)
    : m_maxConnections(maxConnections)
    , m_maxBuffered(maxBufferedBytes)
{
}

bool ConnectionBudget::makeRoom()
{
    if (m_waiting.empty())
        return false;
    Member *oldest = m_waiting.front();
    // Evict() normally calls closed() itself, which unlists the member; the following closed()
    // then finds nothing left to undo.
    oldest->evict();
    closed(*oldest); // in case evict() did not
    return true;
}

void ConnectionBudget::opened(Member &member)
{
    if (member.m_open)
        return;
    member.m_open = true;
    ++m_open;
}

void ConnectionBudget::closed(Member &member)
{
    stopWaiting(member);
    charge(member, 0);
    if (!member.m_open)
        return;
    member.m_open = false;
    --m_open;
}

void ConnectionBudget::startWaiting(Member &member)
{
    // A closed or never-opened member stays off the list, so makeRoom() cannot pick it.
    if (member.m_waiting || !member.m_open)
        return;
    member.m_waitingAt = m_waiting.insert(m_waiting.end(), &member);
    member.m_waiting = true;
}

void ConnectionBudget::stopWaiting(Member &member)
{
    if (!member.m_waiting)
        return;
    m_waiting.erase(member.m_waitingAt);
    member.m_waiting = false;
}

bool ConnectionBudget::charge(Member &member, std::size_t bytes)
{
    const bool grew = bytes > member.m_buffered;
    // Total 10000, member 3000→5000 gives 12000, checked against the cap; shrinking always returns
    // true.
    m_buffered = m_buffered - member.m_buffered + bytes;
    member.m_buffered = bytes;
    return !grew || m_buffered <= m_maxBuffered;
}

} // namespace tw::server
