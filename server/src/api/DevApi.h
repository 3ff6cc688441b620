#pragma once

#include "http/Router.h"

namespace tw::server {

class Clock;

// Development-only routes, registered only with --dev. POST /api/dev/clock {"advanceMs": n}
// moves the server's clock forward so expiry can be exercised without waiting.
class DevApi {
public:
    explicit DevApi(Clock &clock);
    void registerRoutes(Router &router);

private:
    Clock &m_clock;
};

} // namespace tw::server
