#pragma once

#include "mail/MailMessage.h"
#include "mail/SmtpSettings.h"

#include <QObject>
#include <QThreadPool>
#include <functional>

namespace tw::server {

class Clock;

// Sends mail through the configured SMTP relay with libcurl, on a thread of its own so a slow
// relay never holds up requests. The password is never logged; failures are reported by the
// relay's or the transport's message.
class SmtpMailer : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        bool sent = false;
        std::string error; // when not sent
    };
    using Callback = std::function<void(Outcome)>;

    SmtpMailer(SmtpSettings settings, const Clock &clock, QObject *parent = nullptr);
    ~SmtpMailer() override;

    bool configured() const { return m_settings.configured(); }
    // `done` runs on this object's thread, exactly once.
    void send(const MailMessage &message, Callback done);

private:
    SmtpSettings m_settings;
    const Clock &m_clock;
    QThreadPool m_pool;
};

} // namespace tw::server
