#include "DevApi.h"

#include "Clock.h"
#include "api/WireFormat.h"
#include "http/JsonBody.h"

namespace tw::server {

DevApi::DevApi(Clock &clock)
    : m_clock(clock)
{
}

void DevApi::registerRoutes(Router &router)
{
    router.add(QHttpServerRequest::Method::Post, "/api/dev/clock", [this](const HttpRequest &request, Reply reply) {
        HttpResponse failure;
        const auto body = JsonBody::parseObject(request, &failure);
        if (!body) {
            reply(failure);
            return;
        }
        FieldReader fields(*body);
        const auto advance = fields.integer("advanceMs", Need::Required);
        if (!fields.ok() || *advance < 0) {
            reply(fields.ok() ? HttpResponse::error(400, "\"advanceMs\" cannot be negative.") : fields.failure());
            return;
        }
        m_clock.advance(*advance);
        reply(HttpResponse::json(Json { { "now", WireFormat::isoTime(m_clock.nowMs()) } }));
    });
}

} // namespace tw::server
