/*
 * Turns an uploaded recording into text. transcribe reads the multipart form, picks the caller's
 * OpenAI key, opens it with the vault, builds the provider request and runs it on m_pool. The
 * worker maps the provider's answer with answerFor, wipes its copies of the key, and queues the
 * reply back to this object's thread. There the request's CancelFlag leaves m_inFlight. The
 * destructor cancels every flag still in m_inFlight and waits for the pool to finish.
 */
#include "TranscribeApi.h"

#include "http/MultipartForm.h"
#include "providers/CancelFlag.h"
#include "providers/HttpCall.h"
#include "providers/ProviderApi.h"
#include "providers/ProviderCall.h"
#include "security/KeyVault.h"
#include "storage/KeyStore.h"

#include <QMetaObject>
#include <QPointer>

#include <nlohmann/json.hpp>
#include <sodium.h>

namespace tw::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char *kModel = "whisper-1";
constexpr std::chrono::seconds kTimeout { 120 };

// The user's OpenAI key: the default one, else the first active one.
std::optional<ProviderKeyRecord> openAiKeyOf(KeyStore &keys, const std::string &userId)
{
    // Makes the same choice as TasksApi::chooseKey, limited to OpenAI: the active default key,
    // else the first active key, and nothing when there is none.
    std::optional<ProviderKeyRecord> fallback;
    for (const ProviderKeyRecord &key : keys.keysOf(userId)) {
        if (key.provider != "openai" || key.status != "active")
            continue;
        if (key.isDefault)
            return key;
        if (!fallback)
            fallback = key;
    }
    return fallback;
}

// The provider tells the format from the file's extension, so the name follows what the
// recording is; the application names every non-MP4 recording ".webm" whatever it holds.
std::string uploadNameFor(const QByteArray &contentType)
{
    // The type is matched case-insensitively by substring, in this order. E.g.
    // "audio/webm;codecs=opus" and an empty type both get "recording.webm", while "audio/x-wav"
    // gets "recording.wav".
    const QByteArray type = contentType.toLower();
    if (type.contains("ogg"))
        return "recording.ogg";
    if (type.contains("mp4"))
        return "recording.mp4";
    if (type.contains("wav"))
        return "recording.wav";
    return "recording.webm";
}

// Anything but a control character or a quote may stand in a part's header.
std::string headerSafe(const QByteArray &value, const char *fallback)
{
    // Bytes below 0x20 include CR and LF, which would end the part's header line. A quote or DEL
    // also makes the whole value fall back. Bytes of 0x80 and above pass unchanged.
    for (const char c : value)
        if (std::uint8_t(c) < 0x20 || c == '"' || c == 0x7f)
            return fallback;
    return value.isEmpty() ? fallback : value.toStdString();
}

HttpExchange transcriptionRequest(const std::string &baseUrl, const FormPart &audio, const std::string &key)
{
    // The boundary is the prefix plus 12 random bytes written as 24 lowercase hex digits, high
    // nibble first; e.g. byte 0xA7 adds "a7". Because it is random, it is unlikely to occur inside
    // the recording, which is copied in unescaped.
    unsigned char random[12];
    randombytes_buf(random, sizeof random);
    std::string boundary = "tarnwick-";
    for (const unsigned char byte : random) {
        static const char digits[] = "0123456789abcdef";
        boundary += digits[byte >> 4];
        boundary += digits[byte & 15];
    }
    std::string body;
    // The body has two parts: the model name, then the file, named after its type. The closing
    // delimiter ends with "--".
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\n" + kModel + "\r\n";
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\""
        + uploadNameFor(audio.contentType)
        + "\"\r\nContent-Type: " + headerSafe(audio.contentType, "application/octet-stream") + "\r\n\r\n";
    body.append(audio.data.constData(), size_t(audio.data.size()));
    body += "\r\n--" + boundary + "--\r\n";
    return HttpExchange { ProviderApi::endpoint(baseUrl, "/v1/audio/transcriptions"),
        { "Content-Type: multipart/form-data; boundary=" + boundary, "Accept: application/json",
            "Authorization: Bearer " + key },
        std::move(body) };
}

// The provider's answer as this route's: the transcript, or why there is none.
HttpResponse answerFor(const HttpOutcome &outcome, const std::string &key)
{
    // Status 0 means no HTTP answer came back. The transport error passes through withoutSecret so
    // the key cannot show up in the message.
    if (outcome.status == 0)
        return HttpResponse::error(
            502, withoutSecret("Could not reach the transcription service: " + outcome.transportError, key));
    // Parsing with exceptions off gives a discarded value for a body that is not JSON, and that
    // value fails every is_object check below.
    const Json body = Json::parse(outcome.body, nullptr, false);
    if (outcome.status < 200 || outcome.status > 299) {
        std::string reason;
        // The reason comes from error.message when it is a string, else from error itself when
        // that is a string. Otherwise a generic text with the status is used, e.g. "The
        // transcription service answered 429.".
        if (body.is_object() && body.contains("error")) {
            const Json &error = body["error"];
            if (error.is_object() && error.contains("message") && error["message"].is_string())
                reason = error["message"].get<std::string>();
            else if (error.is_string())
                reason = error.get<std::string>();
        }
        if (reason.empty())
            reason = "The transcription service answered " + std::to_string(outcome.status) + ".";
        return HttpResponse::error(502, withoutSecret(reason, key));
    }
    // Even a 2xx answer needs a string "text", and only that field is passed on.
    if (!body.is_object() || !body.contains("text") || !body["text"].is_string())
        return HttpResponse::error(502, "The transcription service's answer could not be read.");
    return HttpResponse::json(Json { { "text", body["text"] } });
}

} // namespace

TranscribeApi::TranscribeApi(KeyStore &keys, const KeyVault &vault, std::string openaiBaseUrl,
    const Authenticator &auth, QObject *parent)
    : QObject(parent)
    , m_keys(keys)
    , m_vault(vault)
    , m_openaiBaseUrl(std::move(openaiBaseUrl))
    , m_auth(auth)
{
    // At most two provider calls run at once; further transcriptions wait in the pool's queue.
    m_pool.setMaxThreadCount(2);
}

TranscribeApi::~TranscribeApi()
{
    // Every running call is signalled to stop before the destructor waits for the pool to drain.
    for (const auto &cancel : m_inFlight)
        cancel->cancel();
    m_pool.waitForDone();
}

void TranscribeApi::registerRoutes(Router &router)
{
    // The asynchronous guard is used because the Reply is answered later, from the worker's
    // completion.
    router.add(HttpMethod::Post, "/api/transcribe",
        m_auth.guardAsync([this](const HttpRequest &r, const Caller &c, Reply reply) {
            transcribe(r, c, std::move(reply));
        }),
        kMaxRecordingBytes + 64 * 1024); // the form's own lines besides the recording
}

void TranscribeApi::transcribe(const HttpRequest &request, const Caller &caller, Reply reply)
{
    // A body that is not a readable multipart form, or that lacks a non-empty "audio" part, is
    // refused with 400 before any key is touched.
    const auto parts = readMultipartForm(request.contentType, request.body);
    if (!parts) {
        reply(HttpResponse::error(400, "Send the recording as a multipart form."));
        return;
    }
    const auto audio = std::find_if(
        parts->begin(), parts->end(), [](const FormPart &part) { return part.name == "audio"; });
    if (audio == parts->end() || audio->data.isEmpty()) {
        reply(HttpResponse::error(400, "The form has no recording in its \"audio\" file."));
        return;
    }
    const auto key = openAiKeyOf(m_keys, caller.userId);
    if (!key) {
        reply(HttpResponse::error(400, "Add an OpenAI API key in Settings to use voice input."));
        return;
    }
    // The sealed key is opened together with its id. A key that no longer opens gives 500 and asks
    // the user to add it again.
    auto secret = m_vault.open(key->sealedKey, key->id);
    if (!secret) {
        reply(HttpResponse::error(
            500, "This key can no longer be used. Delete it and add it again in Settings."));
        return;
    }

    // The flag is registered before the work starts so the destructor can cancel it.
    auto cancel = std::make_shared<CancelFlag>();
    m_inFlight.insert(cancel);
    // The exchange and a copy of the key are shared with the worker. The vault's plaintext is
    // zeroed right after, so only these copies remain.
    auto exchange = std::make_shared<HttpExchange>(transcriptionRequest(m_openaiBaseUrl, *audio, *secret));
    auto secretText = std::make_shared<std::string>(*secret);
    sodium_memzero(secret->data(), secret->size());
    // The QPointer lets the completion notice that this object has been destroyed, in which case
    // the reply is dropped.
    QPointer<TranscribeApi> self(this);
    m_pool.start([self, exchange, secretText, cancel, reply = std::move(reply)] {
        const HttpOutcome outcome = postJson(*exchange, kTimeout, *cancel);
        // A cancelled call is answered 503, since in this class cancel is only called from the
        // destructor.
        HttpResponse response = outcome.cancelled
            ? HttpResponse::error(503, "The server is stopping. Try again in a moment.")
            : answerFor(outcome, *secretText);
        sodium_memzero(secretText->data(), secretText->size());
        // The request body holds the key in its headers; clear them with it.
        for (std::string &header : exchange->headers)
            sodium_memzero(header.data(), header.size());
        // The completion is queued to this object's thread, which is where m_inFlight and the
        // reply are used. It checks self first because the object may be gone by then.
        QMetaObject::invokeMethod(
            self.data(),
            [self, cancel, response = std::move(response), reply] {
                if (!self)
                    return;
                self->m_inFlight.erase(cancel);
                reply(response);
            },
            Qt::QueuedConnection);
    });
}

} // namespace tw::server
