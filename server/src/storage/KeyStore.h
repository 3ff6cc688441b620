#pragma once

#include "storage/Records.h"

#include <optional>
#include <string>
#include <vector>

namespace tw::server {

// Each user's AI-provider keys, sealed.
class KeyStore {
public:
    virtual ~KeyStore() = default;

    // Provider keys, always scoped to their owner.
    virtual void insertKey(const ProviderKeyRecord &key) = 0;
    virtual std::vector<ProviderKeyRecord> keysOf(const std::string &userId) = 0;
    virtual std::optional<ProviderKeyRecord> keyOf(const std::string &userId, const std::string &keyId) = 0;
    virtual void deleteKey(const std::string &userId, const std::string &keyId) = 0;
    // Makes `keyId` the default of its provider and every other key of that provider not.
    virtual void setDefaultKey(const std::string &userId, const std::string &keyId, bool isDefault) = 0;
    virtual void setKeyLabel(
        const std::string &userId, const std::string &keyId, const std::optional<std::string> &label)
        = 0;
    virtual void setKeyStatus(const std::string &userId, const std::string &keyId, const std::string &status)
        = 0;
};

} // namespace tw::server
