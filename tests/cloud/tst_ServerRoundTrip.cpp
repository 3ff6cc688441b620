// The backend client against the real tarnwick-server on a free loopback port, with a data
// folder of its own: everything the server serves today, including its own error answers.
#include "Await.h"
#include "ServerProcess.h"

#include "cloud/BackendClient.h"

#include <QTest>

using namespace tw::cloud;

class tst_ServerRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void agentsAndKeys();
    void workspacesMembersAndInvites();
    void joiningWithBadCodeIsApiError();
    void syncStatusAndSetup();
    void missingTokenIsApiError();

private:
    // Signs a new account up and returns a client that sends its access token.
    std::unique_ptr<BackendClient> signedInClient(const QString &email, const QString &firstName);

    ServerProcess m_server;
    QString m_baseUrl;
};

void tst_ServerRoundTrip::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    m_baseUrl = m_server.baseUrl();
}

void tst_ServerRoundTrip::cleanupTestCase()
{
    m_server.stop();
}

std::unique_ptr<BackendClient> tst_ServerRoundTrip::signedInClient(
    const QString &email, const QString &firstName)
{
    auto client = std::make_unique<BackendClient>(m_baseUrl);
    const Json account = { { "email", email.toStdString() }, { "password", "correct horse battery" },
        { "firstName", firstName.toStdString() } };
    const auto session = await(client->requestJson("POST", "/auth/sign-up", account));
    if (!session.ok() || !session.value())
        qFatal("sign-up failed: %s", qPrintable(session.error().message()));
    const QString token = QString::fromStdString(session.value()->at("accessToken").get<std::string>());
    client->setTokenProvider([token] { return QtFuture::makeReadyFuture(std::optional<QString>(token)); });
    return client;
}

void tst_ServerRoundTrip::agentsAndKeys()
{
    auto client = signedInClient("keys@example.test", "Kay");
    const auto agents = await(client->agents().list());
    QVERIFY2(agents.ok(), qPrintable(agents.error().message()));
    QVERIFY(!agents.value().isEmpty());
    const auto assistant = std::find_if(agents.value().begin(), agents.value().end(),
        [](const CatalogAgent &a) { return a.slug == "personal-assistant"; });
    QVERIFY(assistant != agents.value().end());
    QVERIFY(!assistant->skills.isEmpty());

    const auto one = await(client->agents().get(assistant->id));
    QVERIFY(one.ok());
    QCOMPARE(one.value().slug, "personal-assistant");
    const auto unknown = await(client->agents().get("no-such-agent"));
    QCOMPARE(unknown.error().status(), 404);
    QCOMPARE(unknown.error().message(), "Agent not found.");

    QVERIFY(await(client->keys().create("anthropic", "  sk-ant-test-123456  ", QStringLiteral("Work"))).ok());
    QVERIFY(await(client->keys().create("anthropic", "sk-ant-second-654321")).ok());
    auto keys = await(client->keys().list());
    QVERIFY(keys.ok());
    QCOMPARE(keys.value().size(), 2);
    const auto work = std::find_if(keys.value().begin(), keys.value().end(),
        [](const ProviderKey &k) { return k.label == QStringLiteral("Work"); });
    QVERIFY(work != keys.value().end());
    QVERIFY(work->isDefault); // a provider's first key
    QVERIFY(!work->keyFingerprint.contains("sk-ant-test-123456"));
    const QString workId = work->id;
    const QString otherId = keys.value()[0].id == workId ? keys.value()[1].id : keys.value()[0].id;

    QVERIFY(await(client->keys().update(otherId, { { "isDefault", true } })).ok());
    keys = await(client->keys().list());
    for (const ProviderKey &key : keys.value())
        QCOMPARE(key.isDefault, key.id == otherId);

    QVERIFY(await(client->keys().remove(workId)).ok());
    QCOMPARE(await(client->keys().list()).value().size(), 1);
}

void tst_ServerRoundTrip::workspacesMembersAndInvites()
{
    auto owner = signedInClient("owner@example.test", "Olive");
    auto joiner = signedInClient("joiner@example.test", "Jo");

    const auto created = await(owner->workspaces().create("Acme", QStringLiteral("Our team")));
    QVERIFY2(created.ok(), qPrintable(created.error().message()));
    const WorkspaceRecord workspace = created.value();
    QCOMPARE(workspace.name, "Acme");
    QCOMPARE(workspace.description, "Our team");

    const auto listed = await(owner->workspaces().list());
    QVERIFY(listed.ok());
    QCOMPARE(listed.value().size(), 1);
    QCOMPARE(listed.value().first().id, workspace.id);

    const auto renamed = await(owner->workspaces().update(workspace.id, { { "name", "Acme Ltd" } }));
    QVERIFY(renamed.ok());
    QCOMPARE(renamed.value().name, "Acme Ltd");

    const auto invite = await(owner->workspaces().createInvite(workspace.id,
        InviteRequest { "member", QStringLiteral("joiner@example.test"), QStringLiteral("Jo"), 604800 }));
    QVERIFY2(invite.ok(), qPrintable(invite.error().message()));
    QCOMPARE(invite.value().role, "member");
    QCOMPARE(invite.value().recipientName, QStringLiteral("Jo"));
    QVERIFY(invite.value().expiresAt);
    const auto invites = await(owner->workspaces().listInvites(workspace.id));
    QVERIFY(invites.ok());
    QCOMPARE(invites.value().size(), 1);
    QCOMPARE(invites.value().first().code, invite.value().code);

    const auto joined = await(joiner->workspaces().join(invite.value().code));
    QVERIFY2(joined.ok(), qPrintable(joined.error().message()));
    QCOMPARE(joined.value().id, workspace.id);

    auto members = await(owner->workspaces().members(workspace.id));
    QVERIFY(members.ok());
    QCOMPARE(members.value().size(), 2);
    const auto jo = std::find_if(members.value().begin(), members.value().end(),
        [](const MemberRecord &m) { return m.email == "joiner@example.test"; });
    QVERIFY(jo != members.value().end());
    QCOMPARE(jo->role, "member");
    const QString joId = jo->userId;

    QVERIFY(await(owner->workspaces().updateMember(workspace.id, joId, "admin")).ok());
    members = await(owner->workspaces().members(workspace.id));
    for (const MemberRecord &member : members.value())
        if (member.userId == joId)
            QCOMPARE(member.role, "admin");

    // A revoked invite is gone from the list.
    const auto spare
        = await(owner->workspaces().createInvite(workspace.id, InviteRequest { "viewer", {}, {}, 3600 }));
    QVERIFY(spare.ok());
    const auto open = await(owner->workspaces().listInvites(workspace.id));
    QCOMPARE(open.value().size(), 1);
    QVERIFY(await(owner->workspaces().revokeInvite(workspace.id, open.value().first().id)).ok());
    QVERIFY(await(owner->workspaces().listInvites(workspace.id)).value().isEmpty());

    QVERIFY(await(owner->workspaces().removeMember(workspace.id, joId)).ok());
    QCOMPARE(await(owner->workspaces().members(workspace.id)).value().size(), 1);
    const auto outsider = await(joiner->workspaces().get(workspace.id));
    QCOMPARE(outsider.error().status(), 404);
}

void tst_ServerRoundTrip::joiningWithBadCodeIsApiError()
{
    auto client = signedInClient("lost@example.test", "Lou");
    const auto reply = await(client->workspaces().join("NOT-A-REAL-CODE"));
    QVERIFY(!reply.ok());
    QVERIFY(reply.error().isApiError());
    QCOMPARE(reply.error().status(), 404);
    QCOMPARE(reply.error().message(), "Invalid or expired invite code.");
}

void tst_ServerRoundTrip::syncStatusAndSetup()
{
    auto client = signedInClient("sync@example.test", "Sy");
    const auto workspace = await(client->workspaces().create("Synced"));
    QVERIFY(workspace.ok());
    const QString id = workspace.value().id;

    const auto before = await(client->sync().status(id));
    QVERIFY2(before.ok(), qPrintable(before.error().message()));
    QCOMPARE(before.value().configured, false);
    QVERIFY(!before.value().salt);
    QCOMPARE(before.value().storageLimit, Q_INT64_C(5368709120));

    const auto salt = await(client->sync().setup(id));
    QVERIFY2(salt.ok(), qPrintable(salt.error().message()));
    QCOMPARE(salt.value().size(), 32); // 128 bits as hex

    const auto after = await(client->sync().status(id));
    QCOMPARE(after.value().configured, true);
    QCOMPARE(after.value().enabled, true);
    QCOMPARE(after.value().salt, salt.value());

    const auto again = await(client->sync().setup(id));
    QCOMPARE(again.error().status(), 409);
    QVERIFY(!again.error().message().isEmpty());
}

void tst_ServerRoundTrip::missingTokenIsApiError()
{
    BackendClient client(m_baseUrl);
    const auto reply = await(client.workspaces().list());
    QVERIFY(reply.error().isApiError());
    QCOMPARE(reply.error().status(), 401);
    QVERIFY(!reply.error().message().isEmpty());
}

QTEST_GUILESS_MAIN(tst_ServerRoundTrip)
#include "tst_ServerRoundTrip.moc"
