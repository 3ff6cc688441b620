/*
 * Adds the development clock route: an authenticated POST reads a required integer advanceMs,
 * moves the server clock forward by it and answers with the new time in ISO form.
 */
#include "DevApi.h"

#include "Clock.h"
#include "api/Authenticator.h"
#include "api/WireFormat.h"
#include "http/JsonBody.h"

namespace tw::server {

DevApi::DevApi(Clock &clock, const Authenticator &auth)
    : m_clock(clock)
    , m_auth(auth)
{
}

void DevApi::registerRoutes(Router &router)
{
    router.add(
        HttpMethod::Post, "/api/dev/clock", m_auth.guard([this](const HttpRequest &request, const Caller &) {
            const auto body = JsonBody::object(request);
            if (!body)
                return body.failure();
            FieldReader fields(*body);
            const auto advance = fields.integer("advanceMs", Need::Required);
            if (!fields.ok())
                return fields.failure();
            // When Clock::advance refuses, the error names the room left, kMaxOffsetMs minus the
            // offset already applied, so each advance shrinks the allowed maximum.
            if (!m_clock.advance(*advance)) {
                return HttpResponse::error(400,
                    "\"advanceMs\" must be between 0 and "
                        + std::to_string(Clock::kMaxOffsetMs - m_clock.offsetMs())
                        + " (the clock moves at most ten years ahead in all).");
            }
            return HttpResponse::json(Json { { "now", WireFormat::isoTime(m_clock.nowMs()) } });
        }));
}

} // namespace tw::server
