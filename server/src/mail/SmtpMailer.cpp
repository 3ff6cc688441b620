/*
 * Sends a rendered message to one recipient through libcurl's SMTP client on a two-thread pool.
 * send checks the configuration and the address, then renders the message on the caller's thread.
 * It copies the settings and the recipient into a pool task, which runs sendNow and queues the
 * outcome back to the mailer's own thread. A QPointer guards that hop: if the mailer is gone by
 * then, the callback is dropped.
 */
#include "SmtpMailer.h"

#include "Clock.h"
#include "Ids.h"

#include <QMetaObject>
#include <QPointer>
#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tw::server {

namespace {

// The payload, and how much of it libcurl has read so far.
struct Upload {
    std::string data;
    size_t offset = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const size_t room = size * count;
    const size_t left = upload->data.size() - upload->offset;
    // libcurl asks for at most size * count bytes. Returning 0 once the offset reaches the end
    // tells it the upload is over.
    const size_t bytes = std::min(room, left);
    std::memcpy(buffer, upload->data.data() + upload->offset, bytes);
    upload->offset += bytes;
    return bytes;
}

SmtpMailer::Outcome sendNow(const SmtpSettings &settings, const std::string &recipient, std::string payload)
{
    // The handle is cleaned up on every return path, including the early failures below.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return { false, "could not start the SMTP client" };
    CURL *handle = curl.get();
    const bool implicitTls = settings.tls == SmtpSettings::Tls::Implicit;
    const std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + settings.host + ":"
        + std::to_string(settings.port);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Limits the transfer to the two SMTP schemes.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (settings.tls == SmtpSettings::Tls::StartTls)
        curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!settings.user.empty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, settings.user.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, settings.password.c_str());
    }
    const std::string from = MailFormat::envelopeAddress(settings.from);
    // The envelope sender is the bare address taken from settings.from, in angle brackets.
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, ("<" + from + ">").c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, ("<" + recipient + ">").c_str()), curl_slist_free_all);
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    Upload upload { std::move(payload) };
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    // Keeps libcurl from using signals, which do not mix with worker threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, long(settings.timeoutSec));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 10L);
    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK)
        return { true, {} };
    long reply = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply);
    std::string error = curl_easy_strerror(code);
    // When the relay answered, its reply code is added after libcurl's error text, e.g. " (SMTP
    // 550)".
    if (reply != 0)
        error += " (SMTP " + std::to_string(reply) + ")";
    return { false, error };
}

} // namespace

SmtpMailer::SmtpMailer(SmtpSettings settings, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_clock(clock)
{
    // At most two sends run at once; further ones wait in the pool's queue.
    m_pool.setMaxThreadCount(2);
}

SmtpMailer::~SmtpMailer()
{
    // Blocks until running and queued sends finish, so no worker outlives the pool.
    m_pool.waitForDone();
}

void SmtpMailer::send(const MailMessage &message, Callback done)
{
    if (!configured()) {
        done({ false, "no mail relay is configured" });
        return;
    }
    if (!MailFormat::isMailableAddress(message.to)) {
        done({ false, "the address cannot be mailed" });
        return;
    }
    // Rendering here reads the clock and makes the message id on the caller's thread, before
    // anything is handed to the pool.
    std::string payload = MailFormat::render(message, m_settings.from, m_clock.nowMs(), Ids::make("msg"));
    QPointer<SmtpMailer> self(this);
    // Copies, so the worker never reads the mailer's members.
    const SmtpSettings settings = m_settings;
    const std::string to = message.to;
    m_pool.start([self, settings, to, payload = std::move(payload), done = std::move(done)]() mutable {
        Outcome outcome = sendNow(settings, to, std::move(payload));
        // Queued to the mailer's thread so `done` runs there. If the mailer was deleted first,
        // self is null and `done` is not called.
        QMetaObject::invokeMethod(
            self.data(),
            [self, outcome = std::move(outcome), done = std::move(done)] {
                if (self) {
                    if (!outcome.sent)
                        qWarning("Invitation e-mail not sent: %s", outcome.error.c_str());
                    done(outcome);
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace tw::server
