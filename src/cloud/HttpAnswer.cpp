#include "cloud/HttpAnswer.h"

#include "cloud/WireFormat.h"

namespace tw::cloud {

namespace {

std::optional<QString> errorField(const Json &body)
{
    if (!body.is_object())
        return std::nullopt;
    const auto it = body.find("error");
    if (it == body.end() || !it->is_string() || it->get_ref<const std::string &>().empty())
        return std::nullopt;
    return wire::fromUtf8(it->get_ref<const std::string &>());
}

} // namespace

std::optional<QString> HttpAnswer::jsonErrorText() const
{
    const Json parsed = Json::parse(body.begin(), body.end(), nullptr, false);
    return parsed.is_discarded() ? std::nullopt : errorField(parsed);
}

ApiError HttpAnswer::toApiError(const QString &fallback) const
{
    const Json parsed = Json::parse(body.begin(), body.end(), nullptr, false);
    QString message;
    if (parsed.is_discarded())
        message = statusText;
    else
        message = errorField(parsed).value_or(QString());
    return ApiError { message.isEmpty() ? fallback : message, status };
}

} // namespace tw::cloud
