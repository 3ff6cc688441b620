/*
 * Reads one stored provider key from the backend's JSON.
 */
#include "cloud/ProviderKey.h"

namespace tw::cloud {

ProviderKey ProviderKey::fromJson(const Json &json)
{
    wire::object(json, "a provider key");
    // Only "id" is read as required text; the label may be absent.
    return { wire::requiredText(json, "id"), wire::text(json, "provider"), wire::optionalText(json, "label"),
        wire::text(json, "keyFingerprint"), wire::boolean(json, "isDefault"), wire::text(json, "status") };
}

} // namespace tw::cloud
