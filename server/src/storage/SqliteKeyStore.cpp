/*
 * Implements KeyStore with SQL over provider_keys, where every query filters on user_id as well as
 * key id, so another user's key id matches no row. Reads share kKeySelect and readKey;
 * setDefaultKey is the only multi-statement change and runs as a transaction.
 */
#include "SqliteKeyStore.h"

#include "storage/SqliteRows.h"

namespace tw::server {

using namespace rows;

void SqliteKeyStore::insertKey(const ProviderKeyRecord &key)
{
    auto &st = m_db.prepare(
        "INSERT INTO provider_keys (id, user_id, provider, label, fingerprint, is_default, status, "
        "sealed_key, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, key.id).bind(2, key.userId).bind(3, key.provider).bind(4, key.label).bind(5, key.fingerprint);
    // The flag is stored as 0 or 1; other keys of the same provider are not touched here.
    st.bind(6, std::int64_t(key.isDefault))
        .bind(7, key.status)
        .bind(8, key.sealedKey)
        .bind(9, key.createdAt)
        .run();
}

std::vector<ProviderKeyRecord> SqliteKeyStore::keysOf(const std::string &userId)
{
    // Ordering by id after created_at keeps keys created in the same millisecond in a stable
    // order.
    auto &st = m_db.prepare(std::string(kKeySelect) + "WHERE user_id = ? ORDER BY created_at, id");
    st.bind(1, userId);
    std::vector<ProviderKeyRecord> rows;
    while (st.step())
        rows.push_back(readKey(st));
    return rows;
}

std::optional<ProviderKeyRecord> SqliteKeyStore::keyOf(const std::string &userId, const std::string &keyId)
{
    auto &st = m_db.prepare(std::string(kKeySelect) + "WHERE user_id = ? AND id = ?");
    st.bind(1, userId).bind(2, keyId);
    // nullopt when the id is unknown or belongs to another user.
    return one<ProviderKeyRecord>(st, readKey);
}

void SqliteKeyStore::deleteKey(const std::string &userId, const std::string &keyId)
{
    m_db.prepare("DELETE FROM provider_keys WHERE user_id = ? AND id = ?")
        .bind(1, userId)
        .bind(2, keyId)
        .run();
}

void SqliteKeyStore::setDefaultKey(const std::string &userId, const std::string &keyId, bool isDefault)
{
    // Clearing and setting commit together, so no reader sees two defaults or a provider emptied
    // midway.
    m_db.transaction([&] {
        if (isDefault) {
            // The subquery finds the key's provider; for an unknown key it yields NULL, which
            // matches no row. Example: with two keys A (default) and B of one provider, making B
            // default first clears both, then sets B.
            m_db.prepare("UPDATE provider_keys SET is_default = 0 WHERE user_id = ? AND provider = "
                         "(SELECT provider FROM provider_keys WHERE id = ? AND user_id = ?)")
                .bind(1, userId)
                .bind(2, keyId)
                .bind(3, userId)
                .run();
        }
        // With isDefault false only this key is cleared, which can leave its provider without a
        // default.
        m_db.prepare("UPDATE provider_keys SET is_default = ? WHERE user_id = ? AND id = ?")
            .bind(1, std::int64_t(isDefault))
            .bind(2, userId)
            .bind(3, keyId)
            .run();
    });
}

void SqliteKeyStore::setKeyLabel(
    const std::string &userId, const std::string &keyId, const std::optional<std::string> &label)
{
    m_db.prepare("UPDATE provider_keys SET label = ? WHERE user_id = ? AND id = ?")
        .bind(1, label)
        .bind(2, userId)
        .bind(3, keyId)
        .run();
}

void SqliteKeyStore::setKeyStatus(
    const std::string &userId, const std::string &keyId, const std::string &status)
{
    m_db.prepare("UPDATE provider_keys SET status = ? WHERE user_id = ? AND id = ?")
        .bind(1, status)
        .bind(2, userId)
        .bind(3, keyId)
        .run();
}

} // namespace tw::server
