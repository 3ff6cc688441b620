#pragma once

#include <cstddef>
#include <list>

namespace tw::server {

// What all connections of the front share: a cap on how many are open (below the descriptor
// limit, so the server can always accept, open its database and call providers), the
// connections that wait for a request and may be closed to make room for a new client, and a
// cap on the bytes of unfinished requests held in memory across all connections.
//
// Used from the network thread only.
class ConnectionBudget {
public:
    // A connection as the budget sees it.
    class Member {
    public:
        virtual ~Member() = default;
        // Close at once, giving the descriptor back; must call ConnectionBudget::closed().
        virtual void evict() = 0;

    private:
        friend class ConnectionBudget;
        bool m_open = false;
        bool m_waiting = false;
        std::list<Member *>::iterator m_waitingAt;
        std::size_t m_buffered = 0;
    };

    ConnectionBudget(int maxConnections, std::size_t maxBufferedBytes);

    bool hasRoom() const { return m_open < m_maxConnections; }
    // At the cap: closes the connection that has waited longest for a request (an idle
    // keep-alive connection, or one that never finished its header). False when none waits:
    // every open connection has a request under way.
    bool makeRoom();

    void opened(Member &member);
    // Releases everything the member held: its place, its waiting, its bytes. Safe twice.
    void closed(Member &member);

    // Between requests and while a header arrives a connection can be closed to make room;
    // once its request is read it cannot.
    void startWaiting(Member &member);
    void stopWaiting(Member &member);

    // Records that `member` now holds `bytes` of an unfinished request. False when it grew and
    // the total across all connections is now over the cap: its request should be refused.
    bool charge(Member &member, std::size_t bytes);

    int openCount() const { return m_open; }
    int maxConnections() const { return m_maxConnections; }
    std::size_t bufferedBytes() const { return m_buffered; }

private:
    int m_maxConnections;
    std::size_t m_maxBuffered;
    int m_open = 0;
    std::size_t m_buffered = 0;
    std::list<Member *> m_waiting; // longest waiting first
};

} // namespace tw::server
