// Invitations by e-mail through an SMTP relay on loopback: the message carries the code, the
// answer says whether mail went out, and a relay that fails never fails the invite.
#include "ApiClient.h"
#include "ServerProcess.h"
#include "SmtpSink.h"

#include <QTcpServer>
#include <QTest>

namespace {

// Points the server at a relay on a loopback port with TLS off, so the plain-text sink can take
// the SMTP dialogue.
QStringList relayFlags(quint16 port)
{
    return { "--smtp-host", "127.0.0.1", "--smtp-port", QString::number(port), "--smtp-tls", "none",
        "--smtp-from", "Tarnwick <invites@tarnwick.test>" };
}

} // namespace

class TestInviteMail : public QObject {
    Q_OBJECT

private:
    // Starts a server with `flags`, makes an owner with a workspace and creates an invite.
    ApiReply invite(const QStringList &flags, const Json &body)
    {
        // Replacing the pointer destroys the previous slot's ServerProcess, so each slot gets a
        // server started with its own flags.
        m_server = std::make_unique<ServerProcess>(flags);
        QString error;
        if (!m_server->start(&error)) {
            qWarning("%s", qPrintable(error));
            // On a failed start the reply is default-constructed, and the caller's status check
            // then fails.
            return {};
        }
        m_api = std::make_unique<ApiClient>(m_server->baseUrl());
        m_owner = m_api->signUp(QStringLiteral("Olivia"));
        // m_owner and m_workspace are kept for pendingInvites, which must run after invite.
        m_workspace = m_api->createWorkspace(m_owner, "Kite Works");
        return m_api->send("POST", QString::fromStdString("/api/workspaces/" + m_workspace + "/invites"),
            body, m_owner.accessToken);
    }

    size_t pendingInvites()
    {
        // Counts the elements of the JSON array the invite list returns, using the owner and
        // workspace set by invite().
        return m_api
            ->send("GET", QString::fromStdString("/api/workspaces/" + m_workspace + "/invites"), QByteArray(),
                m_owner.accessToken)
            .json.size();
    }

private slots:
    void sendsTheCode()
    {
        SmtpSink sink;
        QVERIFY(sink.listen());
        // expiresIn 604800 is seven days counted in seconds.
        const ApiReply created = invite(relayFlags(sink.port()),
            Json { { "role", "admin" }, { "email", "sam@example.com" }, { "name", "Sam Reyes" },
                { "expiresIn", 604800 } });
        TW_COMPARE(created.status, 201);
        TW_COMPARE(created.json["emailSent"], true);
        // The mail may arrive after the reply, so the test waits up to 10 s for the sink to
        // receive it.
        QVERIFY(QTest::qWaitFor([&] { return !sink.received().isEmpty(); }, 10000));
        const SmtpSink::Mail &mail = sink.received().constFirst();
        // The sender is the bare address from --smtp-from in angle brackets, with its display name
        // left off.
        TW_COMPARE(mail.from.toStdString(), "<invites@tarnwick.test>");
        TW_COMPARE(mail.recipients, QList<QByteArray> { "<sam@example.com>" });
        const QString text = QString::fromUtf8(mail.data);
        const QString code = QString::fromStdString(created.json["code"].get<std::string>());
        // The code in the mail text must be the same code the reply returned.
        QVERIFY(text.contains(QStringLiteral("Your invite code: ") + code));
        QVERIFY(text.contains(QStringLiteral("To: <sam@example.com>")));
        QVERIFY(text.contains(QStringLiteral("Subject: Olivia invited you to Kite Works on Tarnwick")));
        QVERIFY(text.contains(QStringLiteral("Hello Sam Reyes,")));
        QVERIFY(text.contains(QStringLiteral("as an admin")));
        QVERIFY(text.contains(QStringLiteral("Join workspace")));
    }

    // Every way the mail does not go out; the invite is made all the same.
    void noMailButAnInvite_data()
    {
        QTest::addColumn<QString>("relay"); // "sink", "refusing", "down" or "none"
        QTest::addColumn<QByteArray>("body");
        // The number of mails the sink must hold at the end; every row expects zero.
        QTest::addColumn<int>("mails");
        const QByteArray withAddress = R"({"email":"kim@example.com","expiresIn":604800})";
        QTest::newRow("no relay configured") << "none" << withAddress << 0;
        // The sink is up, but the body has no e-mail, so there is no one to mail.
        QTest::newRow("no address") << "sink" << QByteArray(R"({"name":"Kim","expiresIn":604800})") << 0;
        QTest::newRow("relay refuses") << "refusing" << withAddress << 0;
        QTest::newRow("relay down") << "down" << withAddress << 0;
        // Line breaks would let an address add headers or recipients: never mailed.
        QTest::newRow("address with a line break")
            << "sink" << QByteArray(R"({"email":"kim@example.com\r\nBcc: eve@example.com"})") << 0;
    }

    void noMailButAnInvite()
    {
        QFETCH(QString, relay);
        QFETCH(QByteArray, body);
        QFETCH(int, mails);
        SmtpSink sink;
        QVERIFY(sink.listen());
        // Only the "refusing" row makes the sink refuse recipients; the other rows leave it
        // accepting.
        sink.refuseRecipients(relay == "refusing");
        quint16 port = sink.port();
        if (relay == "down") {
            QTcpServer closed;
            // Port 0 lets the system pick a free port. The QTcpServer closes when the block ends,
            // which leaves the server a port with nothing on it.
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            port = closed.serverPort(); // nothing listens once it goes
        }
        const ApiReply created
            = invite(relay == "none" ? QStringList() : relayFlags(port), Json::parse(body.toStdString()));
        TW_COMPARE(created.status, 201);
        TW_COMPARE(created.json["emailSent"], false);
        QVERIFY(!created.json["code"].get<std::string>().empty());
        // The invite exists even though no mail went out.
        TW_COMPARE(pendingInvites(), size_t(1));
        // A short wait lets a mail sent late reach the sink before it is counted.
        QTest::qWait(100);
        TW_COMPARE(sink.received().size(), mails);
    }

    void headerValuesStayOnOneLine()
    {
        SmtpSink sink;
        QVERIFY(sink.listen());
        const ApiReply created = invite(relayFlags(sink.port()),
            Json { { "email", "lee@example.com" }, { "name", "Lee\r\nBcc: eve@example.com" } });
        TW_COMPARE(created.json["emailSent"], true);
        QVERIFY(QTest::qWaitFor([&] { return !sink.received().isEmpty(); }, 10000));
        const SmtpSink::Mail &mail = sink.received().constFirst();
        TW_COMPARE(mail.recipients, QList<QByteArray> { "<lee@example.com>" });
        // Takes the header block, everything up to the blank line, keeping the last header's CRLF.
        const QByteArray headers = mail.data.left(mail.data.indexOf("\r\n\r\n") + 2);
        QVERIFY(!headers.isEmpty());
        QVERIFY(!headers.contains("Bcc:"));
        // The CR and the LF in the name each become a space, so "Lee\r\nBcc: ..." shows in the
        // body as "Lee  Bcc: ..." with two spaces, and no Bcc header is made.
        QVERIFY(mail.data.contains("Hello Lee  Bcc: eve@example.com,"));
    }

private:
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<ApiClient> m_api;
    // The owner account and workspace id set by invite() for later calls in the same slot.
    ApiClient::Account m_owner;
    std::string m_workspace;
};

QTEST_MAIN(TestInviteMail)
#include "tst_invite_mail.moc"
