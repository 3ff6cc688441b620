#pragma once

#include "cloud/WireFormat.h"

#include <QString>

#include <optional>

namespace tw::cloud {

// A stored AI-provider API key. The key itself never comes back from the backend.
struct ProviderKey {
    QString id;
    QString provider; // "anthropic" or "openai"
    std::optional<QString> label;
    QString keyFingerprint; // short display form of the key
    bool isDefault = false;
    QString status; // "active", "invalid" or another state, shown unchanged

    static ProviderKey fromJson(const Json &json);
};

} // namespace tw::cloud
