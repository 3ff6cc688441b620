#include "KeysApi.h"

#include "Clock.h"
#include "Ids.h"
#include "agents/ProviderProbe.h"
#include "api/WireFormat.h"
#include "http/JsonBody.h"
#include "security/KeyVault.h"
#include "storage/KeyStore.h"

#include <QString>
#include <sodium.h>

namespace tw::server {

namespace {

using Method = HttpMethod;

constexpr size_t kMaxKeyLength = 512;

HttpResponse keyNotFound()
{
    return HttpResponse::error(404, "Key not found.");
}

// Overwrites a secret's bytes before the string's memory goes back to the allocator.
void wipe(std::string &secret)
{
    sodium_memzero(secret.data(), secret.size());
}

} // namespace

KeysApi::KeysApi(KeyStore &storage, const KeyVault &vault, ProviderProbe &probe, const Authenticator &auth,
    const Clock &clock)
    : m_storage(storage)
    , m_vault(vault)
    , m_probe(probe)
    , m_auth(auth)
    , m_clock(clock)
{
}

void KeysApi::registerRoutes(Router &router)
{
    router.add(Method::Get, "/api/keys",
        m_auth.guard([this](const HttpRequest &, const Caller &caller) { return list(caller); }));
    router.add(Method::Post, "/api/keys",
        m_auth.guard([this](const HttpRequest &r, const Caller &caller) { return create(r, caller); }));
    router.add(Method::Delete, "/api/keys/:keyId",
        m_auth.guard([this](const HttpRequest &r, const Caller &caller) { return remove(r, caller); }));
    router.add(Method::Patch, "/api/keys/:keyId",
        m_auth.guard([this](const HttpRequest &r, const Caller &caller) { return update(r, caller); }));
    router.add(Method::Post, "/api/keys/:keyId/test",
        m_auth.guardAsync([this](const HttpRequest &r, const Caller &caller, Reply reply) {
            test(r, caller, std::move(reply));
        }));
}

std::string KeysApi::fingerprint(const std::string &key)
{
    std::string prefix;
    for (const char *known : { "sk-ant-", "sk-proj-", "sk-" }) {
        if (key.rfind(known, 0) == 0) {
            prefix = known;
            break;
        }
    }
    const std::string tail = key.size() >= 12 ? key.substr(key.size() - 4) : std::string();
    return prefix + "\u2026" + tail;
}

HttpResponse KeysApi::list(const Caller &caller)
{
    Json out = Json::array();
    for (const ProviderKeyRecord &key : m_storage.keysOf(caller.userId))
        out.push_back(WireFormat::providerKey(key));
    return HttpResponse::json(out);
}

HttpResponse KeysApi::create(const HttpRequest &request, const Caller &caller)
{
    const auto body = JsonBody::object(request);
    if (!body)
        return body.failure();
    FieldReader fields(*body);
    const auto provider = fields.string("provider", Need::Required);
    auto key = fields.string("key", Need::Required);
    const auto label = fields.string("label", Need::Optional);
    if (!fields.ok())
        return fields.failure();
    if (*provider != "anthropic" && *provider != "openai")
        return HttpResponse::error(400, "The provider must be \"anthropic\" or \"openai\".");
    std::string secret = QString::fromStdString(*key).trimmed().toStdString();
    wipe(*key);
    if (secret.empty())
        return HttpResponse::error(400, "Paste the API key.");
    if (secret.size() > kMaxKeyLength || secret.find_first_of(" \t\r\n") != std::string::npos) {
        wipe(secret);
        return HttpResponse::error(
            400, "That does not look like an API key: it is too long or contains spaces.");
    }

    ProviderKeyRecord record;
    record.id = Ids::make("key");
    record.userId = caller.userId;
    record.provider = *provider;
    const std::string labelText = QString::fromStdString(label.value_or("")).trimmed().toStdString();
    if (!labelText.empty())
        record.label = labelText;
    record.fingerprint = fingerprint(secret);
    record.status = "active";
    record.createdAt = m_clock.nowMs();
    record.sealedKey = m_vault.seal(secret, record.id);
    wipe(secret);
    // The first key of a provider becomes its default, so a lone key is used without a choice.
    bool hasDefault = false;
    for (const ProviderKeyRecord &existing : m_storage.keysOf(caller.userId))
        hasDefault = hasDefault || (existing.provider == record.provider && existing.isDefault);
    record.isDefault = !hasDefault;
    m_storage.insertKey(record);
    return HttpResponse::json(WireFormat::providerKey(record), 201);
}

HttpResponse KeysApi::remove(const HttpRequest &request, const Caller &caller)
{
    const std::string id = request.param(u"keyId").toStdString();
    const auto key = m_storage.keyOf(caller.userId, id);
    if (!key)
        return keyNotFound();
    m_storage.deleteKey(caller.userId, id);
    if (key->isDefault) {
        // Hand the default on to the newest remaining key of the same provider.
        std::optional<std::string> next;
        for (const ProviderKeyRecord &other : m_storage.keysOf(caller.userId))
            if (other.provider == key->provider)
                next = other.id;
        if (next)
            m_storage.setDefaultKey(caller.userId, *next, true);
    }
    return HttpResponse::noContent();
}

HttpResponse KeysApi::update(const HttpRequest &request, const Caller &caller)
{
    const std::string id = request.param(u"keyId").toStdString();
    const auto body = JsonBody::object(request);
    if (!body)
        return body.failure();
    FieldReader fields(*body);
    const auto isDefault = fields.boolean("isDefault", Need::Optional);
    const auto label = fields.string("label", Need::Optional);
    if (!fields.ok())
        return fields.failure();
    if (!m_storage.keyOf(caller.userId, id))
        return keyNotFound();
    if (isDefault)
        m_storage.setDefaultKey(caller.userId, id, *isDefault);
    if (body->contains("label")) {
        const std::string text = QString::fromStdString(label.value_or("")).trimmed().toStdString();
        m_storage.setKeyLabel(
            caller.userId, id, text.empty() ? std::nullopt : std::optional<std::string>(text));
    }
    const auto key = m_storage.keyOf(caller.userId, id);
    return key ? HttpResponse::json(WireFormat::providerKey(*key)) : keyNotFound();
}

void KeysApi::test(const HttpRequest &request, const Caller &caller, Reply reply)
{
    const std::string id = request.param(u"keyId").toStdString();
    const auto key = m_storage.keyOf(caller.userId, id);
    if (!key) {
        reply(keyNotFound());
        return;
    }
    auto secret = m_vault.open(key->sealedKey, key->id);
    if (!secret) {
        reply(HttpResponse::error(500,
            "This key can no longer be decrypted (was the data folder's key file replaced?). Delete it and "
            "add it again."));
        return;
    }
    const std::string userId = caller.userId;
    m_probe.probe(
        key->provider, *secret, [this, userId, id, reply = std::move(reply)](ProviderProbe::Result result) {
            if (result.outcome == ProviderProbe::Outcome::Unreachable) {
                reply(HttpResponse::error(
                    502, "Could not check the key with the provider: " + result.message + "."));
                return;
            }
            const bool valid = result.outcome == ProviderProbe::Outcome::Valid;
            m_storage.setKeyStatus(userId, id, valid ? "active" : "invalid");
            reply(HttpResponse::json(Json { { "valid", valid } }));
        });
    wipe(*secret);
}

} // namespace tw::server
