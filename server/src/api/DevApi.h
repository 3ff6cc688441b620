#pragma once

#include "http/Router.h"

namespace tw::server {

class Authenticator;
class Clock;

// Development-only routes, registered only with --dev. POST /api/dev/clock {"advanceMs": n}
// moves the server's clock forward so expiry can be exercised without waiting. It takes an
// access token like every /api route: an anonymous caller must not lift a sign-in lock-out.
class DevApi {
public:
    DevApi(Clock &clock, const Authenticator &auth);
    void registerRoutes(Router &router);

private:
    Clock &m_clock;
    const Authenticator &m_auth;
};

} // namespace tw::server
