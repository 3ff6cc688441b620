#include "GenerateInputsApi.h"

#include "agents/InputSuggestions.h"
#include "api/TasksApi.h"
#include "http/JsonBody.h"
#include "providers/CancelFlag.h"
#include "providers/Providers.h"
#include "security/KeyVault.h"
#include "storage/KeyStore.h"

#include <QMetaObject>
#include <QPointer>
#include <sodium.h>

namespace tw::server {

namespace {

// Suggestions are interactive: fewer, shorter attempts than agent tasks.
constexpr int kAttempts = 2;
constexpr std::chrono::seconds kAttemptTimeout { 60 };

std::optional<std::string> requestProblem(const Json &body)
{
    if (!body["inputSchema"].is_object())
        return "\"inputSchema\" must be an object of input fields.";
    for (const auto &[key, field] : body["inputSchema"].items())
        if (!field.is_object())
            return "The input field \"" + key + "\" must be an object.";
    if (body.contains("siblingTasks") && !body["siblingTasks"].is_null()) {
        if (!body["siblingTasks"].is_array())
            return "\"siblingTasks\" must be a list.";
        for (const Json &sibling : body["siblingTasks"])
            if (!sibling.is_object() || !sibling.contains("title") || !sibling["title"].is_string())
                return "Each sibling task needs a text \"title\".";
    }
    return std::nullopt;
}

} // namespace

GenerateInputsApi::GenerateInputsApi(KeyStore &keys, const KeyVault &vault, const Providers &providers,
    const Authenticator &auth, RetryPolicy retry, QObject *parent)
    : QObject(parent)
    , m_keys(keys)
    , m_vault(vault)
    , m_providers(providers)
    , m_auth(auth)
    , m_retry(retry)
{
    m_retry.maxAttempts = std::min(m_retry.maxAttempts, kAttempts);
    m_retry.attemptTimeout = std::min<std::chrono::milliseconds>(m_retry.attemptTimeout, kAttemptTimeout);
    m_pool.setMaxThreadCount(4);
}

GenerateInputsApi::~GenerateInputsApi()
{
    for (const auto &cancel : m_inFlight)
        cancel->cancel();
    m_pool.waitForDone();
}

void GenerateInputsApi::registerRoutes(Router &router)
{
    router.add(HttpMethod::Post, "/api/generate-inputs",
        m_auth.guardAsync([this](const HttpRequest &r, const Caller &c, Reply reply) {
            generate(r, c, std::move(reply));
        }));
}

void GenerateInputsApi::generate(const HttpRequest &request, const Caller &caller, Reply reply)
{
    auto body = JsonBody::object(request);
    if (!body) {
        reply(body.failure());
        return;
    }
    FieldReader fields(*body);
    const auto keyId = fields.string("userApiKeyId", Need::Required);
    fields.string("skillName", Need::Required);
    fields.string("skillDescription", Need::Optional);
    fields.string("taskTitle", Need::Required);
    fields.string("taskDescription", Need::Optional);
    fields.string("projectName", Need::Optional);
    fields.string("projectDescription", Need::Optional);
    fields.string("projectGoal", Need::Optional);
    if (!fields.ok()) {
        reply(fields.failure());
        return;
    }
    if (!body->contains("inputSchema") || (*body)["inputSchema"].is_null())
        (*body)["inputSchema"] = Json::object();
    if (const auto problem = requestProblem(*body)) {
        reply(HttpResponse::error(400, *problem));
        return;
    }
    const auto key = TasksApi::chooseKey(m_keys, caller.userId, keyId);
    if (!key) {
        reply(key.failure());
        return;
    }
    const Json schema = (*body)["inputSchema"];
    if (schema.empty()) {
        reply(HttpResponse::json(Json { { "inputs", Json::object() } }));
        return;
    }
    const ProviderApi *api = m_providers.find(key->provider);
    auto secret = m_vault.open(key->sealedKey, key->id);
    if (!api || !secret) {
        reply(HttpResponse::error(
            500, "This key can no longer be used. Delete it and add it again in Settings."));
        return;
    }

    auto cancel = std::make_shared<CancelFlag>();
    m_inFlight.insert(cancel);
    auto prompt = std::make_shared<Prompt>(InputSuggestions::prompt(*body));
    auto secretText = std::make_shared<std::string>(*secret);
    sodium_memzero(secret->data(), secret->size());
    QPointer<GenerateInputsApi> self(this);
    const RetryPolicy retry = m_retry;
    m_pool.start([self, api, prompt, secretText, retry, cancel, schema, reply = std::move(reply)] {
        CallOutcome outcome = callProvider(*api, *prompt, *secretText, retry, *cancel);
        sodium_memzero(secretText->data(), secretText->size());
        QMetaObject::invokeMethod(
            self.data(),
            [self, cancel, schema, outcome = std::move(outcome), reply] {
                if (!self)
                    return;
                self->m_inFlight.erase(cancel);
                if (outcome.kind == CallOutcome::Kind::Answered) {
                    const auto cleaned = InputSuggestions::clean(outcome.text, schema);
                    reply(cleaned ? HttpResponse::json(*cleaned) : cleaned.failure());
                } else if (outcome.kind == CallOutcome::Kind::Failed) {
                    reply(HttpResponse::error(502, outcome.message));
                } else {
                    reply(HttpResponse::error(503, "The server is stopping. Try again in a moment."));
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace tw::server
