/*
 * Declares the SQLite-backed KeyStore, which keeps only a reference to a connection it shares with
 * the other stores.
 */
#pragma once

#include "storage/KeyStore.h"

namespace tw::server {

class SqliteDatabase;

// KeyStore in the server's SQLite database.
class SqliteKeyStore final : public KeyStore {
public:
    // Holds the connection by reference, so it must outlive the store; SqliteStorage declares it
    // first.
    explicit SqliteKeyStore(SqliteDatabase &db)
        : m_db(db)
    {
    }

    void insertKey(const ProviderKeyRecord &key) override;
    std::vector<ProviderKeyRecord> keysOf(const std::string &userId) override;
    std::optional<ProviderKeyRecord> keyOf(const std::string &userId, const std::string &keyId) override;
    void deleteKey(const std::string &userId, const std::string &keyId) override;
    // Clears the provider's other defaults in the same transaction when isDefault is true.
    void setDefaultKey(const std::string &userId, const std::string &keyId, bool isDefault) override;
    void setKeyLabel(const std::string &userId, const std::string &keyId,
        const std::optional<std::string> &label) override;
    void setKeyStatus(
        const std::string &userId, const std::string &keyId, const std::string &status) override;

private:
    SqliteDatabase &m_db;
};

} // namespace tw::server
