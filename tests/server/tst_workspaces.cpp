// Workspaces, members, invites and sync settings: who may do what.
#include "ApiClient.h"
#include "ServerProcess.h"

#include <QRegularExpression>
#include <QTest>

#include <array>
#include <map>

namespace {

// Builds a route by putting the workspace id in place of every "{ws}" and `other` in place of
// every "{other}"; for example "/api/workspaces/{ws}/members/{other}" with "w1" and "u2" gives
// "/api/workspaces/w1/members/u2". With `other` left empty, "{other}" becomes an empty string, and
// a pattern without placeholders comes back unchanged.
QString path(const std::string &pattern, const std::string &workspaceId, const std::string &other = {})
{
    QString out = QString::fromStdString(pattern);
    out.replace(QLatin1String("{ws}"), QString::fromStdString(workspaceId));
    out.replace(QLatin1String("{other}"), QString::fromStdString(other));
    return out;
}

} // namespace

class TestWorkspaces : public QObject {
    Q_OBJECT

private slots:
    // Starts one server for the whole run, so users and workspaces from earlier slots stay in it
    // and each test signs up its own fresh users. If start fails, QVERIFY2 reports the error text.
    // The client is created only after that, because it needs the server's base URL.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_api = std::make_unique<ApiClient>(m_server.baseUrl());
    }

    // The owner is a fresh sign-up, so exactly one workspace is expected in the list. The creator
    // also comes back as the single member, with role "owner".
    void createListGetUpdate()
    {
        const auto owner = m_api->signUp(QStringLiteral("Owner"));
        // The padded name checks that the server trims surrounding spaces before storing it.
        ApiReply created = m_api->send("POST", "/api/workspaces",
            Json { { "name", "  Acme  " }, { "description", "Rockets" } }, owner.accessToken);
        TW_COMPARE(created.status, 201);
        TW_COMPARE(created.json["name"], "Acme");
        for (const char *field : { "id", "name", "description", "createdAt", "updatedAt" })
            QVERIFY2(created.json.contains(field), field);
        const std::string id = created.json["id"];

        const ApiReply list = m_api->send("GET", "/api/workspaces", QByteArray(), owner.accessToken);
        TW_COMPARE(list.json.size(), size_t(1));
        TW_COMPARE(list.json[0]["id"], id);

        // Sending description as JSON null clears the description, as the null check on the reply
        // shows.
        const ApiReply updated = m_api->send("PATCH", path("/api/workspaces/{ws}", id),
            Json { { "name", "Acme Corp" }, { "description", nullptr } }, owner.accessToken);
        TW_COMPARE(updated.status, 200);
        TW_COMPARE(updated.json["name"], "Acme Corp");
        QVERIFY(updated.json["description"].is_null());
        TW_COMPARE(m_api->send("GET", path("/api/workspaces/{ws}", id), QByteArray(), owner.accessToken)
                       .json["name"],
            "Acme Corp");

        const ApiReply members
            = m_api->send("GET", path("/api/workspaces/{ws}/members", id), QByteArray(), owner.accessToken);
        TW_COMPARE(members.json.size(), size_t(1));
        TW_COMPARE(members.json[0]["userId"], owner.userId);
        TW_COMPARE(members.json[0]["role"], "owner");
        TW_COMPARE(members.json[0]["name"], "Owner");
        TW_COMPARE(members.json[0]["email"], owner.email);

        // A name of only spaces is empty once trimmed, so creation is refused with 400.
        TW_COMPARE(
            m_api->send("POST", "/api/workspaces", Json { { "name", "   " } }, owner.accessToken).status,
            400);
    }

    // User B holds a valid token but is not a member of A's workspace: every workspace-scoped
    // route answers 404 exactly as for a workspace that does not exist.
    void outsidersSeeNothing_data()
    {
        // Each row holds a method, a route pattern using the placeholders of `path`, and a body in
        // which "{ws}" is replaced at run time.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("get") << QByteArray("GET") << "/api/workspaces/{ws}" << QByteArray();
        QTest::newRow("update") << QByteArray("PATCH") << "/api/workspaces/{ws}"
                                << QByteArray(R"({"name":"Mine"})");
        QTest::newRow("members") << QByteArray("GET") << "/api/workspaces/{ws}/members" << QByteArray();
        QTest::newRow("update member") << QByteArray("PATCH") << "/api/workspaces/{ws}/members/{other}"
                                       << QByteArray(R"({"role":"viewer"})");
        QTest::newRow("remove member")
            << QByteArray("DELETE") << "/api/workspaces/{ws}/members/{other}" << QByteArray();
        QTest::newRow("create invite")
            << QByteArray("POST") << "/api/workspaces/{ws}/invites" << QByteArray(R"({"role":"admin"})");
        QTest::newRow("list invites") << QByteArray("GET") << "/api/workspaces/{ws}/invites" << QByteArray();
        QTest::newRow("revoke invite")
            << QByteArray("DELETE") << "/api/workspaces/{ws}/invites/whatever" << QByteArray();
        // Here the workspace id travels in the query string rather than in the path.
        QTest::newRow("sync status") << QByteArray("GET") << "/api/sync/status?workspaceId={ws}"
                                     << QByteArray();
        // The workspace id is in the JSON body, so the "{ws}" inside the body text has to be
        // replaced as well.
        QTest::newRow("sync setup") << QByteArray("POST") << "/api/sync/setup"
                                    << QByteArray(R"({"workspaceId":"{ws}"})");
    }

    void outsidersSeeNothing()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, pattern);
        QFETCH(QByteArray, body);
        const auto a = m_api->signUp(QStringLiteral("Alice"));
        const auto b = m_api->signUp(QStringLiteral("Bob"));
        const std::string real = m_api->createWorkspace(a, "Alice's");
        // An id that no workspace has, so its reply can be compared with the reply for a real
        // workspace that Bob is not a member of.
        const std::string missing = "ws_doesnotexist000000";

        ApiReply replies[2];
        int i = 0;
        // The first pass uses the real workspace and the second the missing one. `i` fills
        // `replies` in that order, which is what the comparisons below depend on.
        for (const std::string &ws : { real, missing }) {
            // The body is copied before the replacement because QByteArray::replace changes the
            // array in place, and the fetched `body` is used again on the second pass.
            const QByteArray filled = QByteArray(body).replace("{ws}", QByteArray::fromStdString(ws));
            // `{other}` is Alice's user id, so the member routes target a real member. Every call
            // uses Bob's token.
            replies[i++]
                = m_api->send(method, path(pattern.toStdString(), ws, a.userId), filled, b.accessToken);
        }
        TW_COMPARE(replies[0].status, 404);
        QCOMPARE(replies[0].body, replies[1].body); // nothing tells the two apart

        // And nothing changed for Alice.
        const ApiReply members
            = m_api->send("GET", path("/api/workspaces/{ws}/members", real), QByteArray(), a.accessToken);
        TW_COMPARE(members.json.size(), size_t(1));
        TW_COMPARE(members.json[0]["role"], "owner");
        TW_COMPARE(
            m_api->send("GET", path("/api/workspaces/{ws}", real), QByteArray(), a.accessToken).json["name"],
            "Alice's");
        // Bob's own list is also empty, which shows that none of the calls made him a member.
        TW_COMPARE(m_api->send("GET", "/api/workspaces", QByteArray(), b.accessToken).json.size(), size_t(0));
    }

    void inviteJoinAndRoles()
    {
        const auto owner = m_api->signUp(QStringLiteral("Olga"));
        const auto joiner = m_api->signUp(QStringLiteral("Jon"));
        const std::string ws = m_api->createWorkspace(owner, "Team");

        // This invite names its recipient and sets an expiry. No maxUses is sent, so the default
        // is checked below.
        const ApiReply invite = m_api->send("POST", path("/api/workspaces/{ws}/invites", ws),
            Json { { "role", "member" }, { "email", "jon@example.com" }, { "name", "Jon" },
                { "expiresIn", 604800 } },
            owner.accessToken);
        TW_COMPARE(invite.status, 201);
        for (const char *field : { "code", "role", "email", "recipientName", "maxUses", "expiresAt" })
            QVERIFY2(invite.json.contains(field), field);
        // An invite created without maxUses can be used once.
        TW_COMPARE(invite.json["maxUses"], 1);
        TW_COMPARE(invite.json["recipientName"], "Jon");
        const QString code = QString::fromStdString(invite.json["code"].get<std::string>());
        // The code is twelve characters, each a digit or an upper-case letter.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-Z]{12}$")).match(code).hasMatch());

        const ApiReply pending
            = m_api->send("GET", path("/api/workspaces/{ws}/invites", ws), QByteArray(), owner.accessToken);
        // The invite is still unused (useCount 0) and shows the name of the inviter.
        TW_COMPARE(pending.json.size(), size_t(1));
        TW_COMPARE(pending.json[0]["useCount"], 0);
        TW_COMPARE(pending.json[0]["inviterName"], "Olga");

        // Typed in lower case, as people do.
        const ApiReply joined = m_api->send("POST", "/api/workspaces/join",
            Json { { "code", code.toLower().toStdString() } }, joiner.accessToken);
        TW_COMPARE(joined.status, 200);
        TW_COMPARE(joined.json["id"], ws);
        // A used-up invite leaves the pending list.
        TW_COMPARE(
            m_api->send("GET", path("/api/workspaces/{ws}/invites", ws), QByteArray(), owner.accessToken)
                .json.size(),
            size_t(0));

        // A plain member reads the workspace but manages nothing.
        TW_COMPARE(
            m_api->send("GET", path("/api/workspaces/{ws}/members", ws), QByteArray(), joiner.accessToken)
                .json.size(),
            size_t(2));
        // The member can list members, but any invite or member management, and renaming the
        // workspace, returns 403.
        TW_COMPARE(
            m_api->send("GET", path("/api/workspaces/{ws}/invites", ws), QByteArray(), joiner.accessToken)
                .status,
            403);
        TW_COMPARE(m_api
                       ->send("POST", path("/api/workspaces/{ws}/invites", ws), Json { { "role", "viewer" } },
                           joiner.accessToken)
                       .status,
            403);
        TW_COMPARE(m_api
                       ->send("PATCH", path("/api/workspaces/{ws}/members/{other}", ws, owner.userId),
                           Json { { "role", "viewer" } }, joiner.accessToken)
                       .status,
            403);
        TW_COMPARE(m_api
                       ->send("DELETE", path("/api/workspaces/{ws}/members/{other}", ws, owner.userId),
                           QByteArray(), joiner.accessToken)
                       .status,
            403);
        TW_COMPARE(m_api
                       ->send("PATCH", path("/api/workspaces/{ws}", ws), Json { { "name", "Mine" } },
                           joiner.accessToken)
                       .status,
            403);

        // Admins manage members but cannot touch owners or make owners.
        TW_COMPARE(m_api
                       ->send("PATCH", path("/api/workspaces/{ws}/members/{other}", ws, joiner.userId),
                           Json { { "role", "admin" } }, owner.accessToken)
                       .status,
            200);
        // The joiner is an admin now, but still may not change an owner's role.
        TW_COMPARE(m_api
                       ->send("PATCH", path("/api/workspaces/{ws}/members/{other}", ws, owner.userId),
                           Json { { "role", "member" } }, joiner.accessToken)
                       .status,
            403);
        // An admin cannot promote anyone to owner, including themselves.
        TW_COMPARE(m_api
                       ->send("PATCH", path("/api/workspaces/{ws}/members/{other}", ws, joiner.userId),
                           Json { { "role", "owner" } }, joiner.accessToken)
                       .status,
            403);
        // After the promotion, the invite list that was refused with 403 earlier returns 200.
        TW_COMPARE(
            m_api->send("GET", path("/api/workspaces/{ws}/invites", ws), QByteArray(), joiner.accessToken)
                .status,
            200);
        // A role name the server does not know is rejected with 400, even when the owner asks.
        TW_COMPARE(m_api
                       ->send("PATCH", path("/api/workspaces/{ws}/members/{other}", ws, joiner.userId),
                           Json { { "role", "superuser" } }, owner.accessToken)
                       .status,
            400);
    }

    // Checks that an invite allows only maxUses distinct joiners, that a repeat join by the same
    // user does not use up a slot, and that a revoked invite stops working.
    void inviteUseLimitAndRevocation()
    {
        const auto owner = m_api->signUp(QStringLiteral("Max"));
        const std::string ws = m_api->createWorkspace(owner, "Limited");
        const ApiReply invite = m_api->send("POST", path("/api/workspaces/{ws}/invites", ws),
            Json { { "role", "viewer" }, { "maxUses", 2 } }, owner.accessToken);
        const std::string code = invite.json["code"];
        const Json join { { "code", code } };

        const auto first = m_api->signUp(QStringLiteral("First"));
        const auto second = m_api->signUp(QStringLiteral("Second"));
        const auto third = m_api->signUp(QStringLiteral("Third"));
        // First and Second use both slots. Third is refused with 404, the same status that an
        // unknown code gets.
        TW_COMPARE(m_api->send("POST", "/api/workspaces/join", join, first.accessToken).status, 200);
        // Joining again spends no use.
        TW_COMPARE(m_api->send("POST", "/api/workspaces/join", join, first.accessToken).status, 200);
        TW_COMPARE(m_api->send("POST", "/api/workspaces/join", join, second.accessToken).status, 200);
        const ApiReply refused = m_api->send("POST", "/api/workspaces/join", join, third.accessToken);
        TW_COMPARE(refused.status, 404);
        TW_COMPARE(refused.error(), "Invalid or expired invite code.");
        const ApiReply members
            = m_api->send("GET", path("/api/workspaces/{ws}/members", ws), QByteArray(), owner.accessToken);
        // Owner, First and Second make three members. Both joiners came in as viewers, and the
        // member at index 2 is expected to be one of them.
        TW_COMPARE(members.json.size(), size_t(3));
        TW_COMPARE(members.json[2]["role"], "viewer");

        // Revoked by its code (how a fresh invite is known before a reload).
        const ApiReply another = m_api->send(
            "POST", path("/api/workspaces/{ws}/invites", ws), Json::object(), owner.accessToken);
        // This invite was created with an empty body, and it is identified by its code, which is
        // also how it is revoked below.
        const std::string code2 = another.json["code"];
        TW_COMPARE(m_api
                       ->send("DELETE", path("/api/workspaces/{ws}/invites/{other}", ws, code2), QByteArray(),
                           owner.accessToken)
                       .status,
            204);
        // After revocation the code no longer admits anyone.
        TW_COMPARE(
            m_api->send("POST", "/api/workspaces/join", Json { { "code", code2 } }, third.accessToken).status,
            404);
        // Revoking the same code a second time finds nothing and returns 404.
        TW_COMPARE(m_api
                       ->send("DELETE", path("/api/workspaces/{ws}/invites/{other}", ws, code2), QByteArray(),
                           owner.accessToken)
                       .status,
            404);
    }

    // Checks that an invite stops working once its expiry time has passed, while an invite without
    // an expiry keeps working.
    void invitesExpire()
    {
        const auto owner = m_api->signUp(QStringLiteral("Exp"));
        const auto late = m_api->signUp(QStringLiteral("Late"));
        const std::string ws = m_api->createWorkspace(owner, "Expiring");
        // An expiresIn of 3600 seconds. The clock below is moved 3601 seconds forward, one second
        // past that limit.
        const std::string shortCode = m_api
                                          ->send("POST", path("/api/workspaces/{ws}/invites", ws),
                                              Json { { "expiresIn", 3600 } }, owner.accessToken)
                                          .json["code"];
        // No expiresIn in the body gives a null expiresAt, so this invite never expires.
        const ApiReply unlimited = m_api->send(
            "POST", path("/api/workspaces/{ws}/invites", ws), Json::object(), owner.accessToken);
        QVERIFY(unlimited.json["expiresAt"].is_null());

        // The argument is in milliseconds: 3601 × 1000 moves the server clock 3601 seconds ahead.
        m_api->advanceClock(3601 * 1000);
        const auto lateAgain = m_api->signUp(QStringLiteral("Late2")); // fresh token after the jump
        TW_COMPARE(
            m_api->send("POST", "/api/workspaces/join", Json { { "code", shortCode } }, lateAgain.accessToken)
                .status,
            404);
        // The invite without an expiry still admits a new user after the jump.
        TW_COMPARE(m_api
                       ->send("POST", "/api/workspaces/join", Json { { "code", unlimited.json["code"] } },
                           lateAgain.accessToken)
                       .status,
            200);
        Q_UNUSED(late);
    }

    // Checks that a workspace always keeps at least one owner: the last owner can neither step
    // down to another role nor leave.
    void lastOwnerStays()
    {
        const auto owner = m_api->signUp(QStringLiteral("Solo"));
        const std::string ws = m_api->createWorkspace(owner, "Solo");
        const QString self = path("/api/workspaces/{ws}/members/{other}", ws, owner.userId);
        // As the only owner, Solo is refused with 409 both when changing to admin and when
        // leaving.
        TW_COMPARE(m_api->send("PATCH", self, Json { { "role", "admin" } }, owner.accessToken).status, 409);
        TW_COMPARE(m_api->send("DELETE", self, QByteArray(), owner.accessToken).status, 409);

        // With a second owner, the first may step down; then the second is the last one.
        const auto second = m_api->signUp(QStringLiteral("Second"));
        // Second joins as an admin and is then promoted to owner. That makes two owners, so the
        // first one may leave.
        const std::string code = m_api
                                     ->send("POST", path("/api/workspaces/{ws}/invites", ws),
                                         Json { { "role", "admin" } }, owner.accessToken)
                                     .json["code"];
        TW_COMPARE(
            m_api->send("POST", "/api/workspaces/join", Json { { "code", code } }, second.accessToken).status,
            200);
        const QString other = path("/api/workspaces/{ws}/members/{other}", ws, second.userId);
        TW_COMPARE(m_api->send("PATCH", other, Json { { "role", "owner" } }, owner.accessToken).status, 200);
        // Solo leaves with 204. Second is now the only owner, so Second's own removal returns 409.
        TW_COMPARE(m_api->send("DELETE", self, QByteArray(), owner.accessToken).status, 204);
        TW_COMPARE(m_api->send("DELETE", other, QByteArray(), second.accessToken).status, 409);
        // Once Solo has left, the workspace answers Solo with 404, just as it answers any
        // non-member.
        TW_COMPARE(
            m_api->send("GET", path("/api/workspaces/{ws}", ws), QByteArray(), owner.accessToken).status,
            404);
    }

    // Sync status is unconfigured at first. Setup then creates a salt that status reports from
    // then on, and it can be done only once per workspace.
    void syncStatusAndSetup()
    {
        const auto owner = m_api->signUp(QStringLiteral("Syncer"));
        const std::string ws = m_api->createWorkspace(owner, "Synced");
        const QString status = path("/api/sync/status?workspaceId={ws}", ws);
        ApiReply reply = m_api->send("GET", status, QByteArray(), owner.accessToken);
        TW_COMPARE(reply.status, 200);
        // Before setup, status already reports the storage limit along with configured set to
        // false.
        TW_COMPARE(reply.json["configured"], false);
        TW_COMPARE(reply.json["storageLimit"], 5368709120LL);

        const ApiReply setup
            = m_api->send("POST", "/api/sync/setup", Json { { "workspaceId", ws } }, owner.accessToken);
        TW_COMPARE(setup.status, 200);
        const QString salt = QString::fromStdString(setup.json["salt"].get<std::string>());
        // The salt is 32 lower-case hex characters, and the status call below must return the same
        // value.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(salt).hasMatch());

        reply = m_api->send("GET", status, QByteArray(), owner.accessToken);
        TW_COMPARE(reply.json["configured"], true);
        TW_COMPARE(reply.json["enabled"], true);
        TW_COMPARE(reply.json["salt"], salt.toStdString());
        // A second set-up would orphan everything encrypted under the first salt.
        TW_COMPARE(
            m_api->send("POST", "/api/sync/setup", Json { { "workspaceId", ws } }, owner.accessToken).status,
            409);
        // Status without a workspaceId query parameter is a bad request (400), not a 404.
        TW_COMPARE(m_api->send("GET", "/api/sync/status", QByteArray(), owner.accessToken).status, 400);
    }

    // Every workspace route by every role: role × action → status. "Another member" is a
    // member other than the caller; an outsider belongs to other workspaces only.
    void accessByRole_data()
    {
        // Builds the full table by role and action. Each row's name is the role followed by the
        // action, for example "viewer set up sync".
        QTest::addColumn<QString>("role");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The order here fixes which entry of each `statuses` array belongs to which role.
        const QStringList roles { "owner", "admin", "member", "viewer", "outsider" };
        struct Action {
            const char *name;
            QByteArray method;
            QString route;
            QByteArray body;
            std::array<int, 5> statuses; // in the order of `roles`
        };
        // Eleven actions times five roles make 55 rows. "{self}" and "{invite}" are placeholders
        // that only `accessByRole` fills in. Owner "leave" expects 409 because the owner is the
        // workspace's only owner.
        const Action actions[] = {
            { "view", "GET", "/api/workspaces/{ws}", {}, { 200, 200, 200, 200, 404 } },
            { "rename", "PATCH", "/api/workspaces/{ws}", R"({"name":"Renamed"})",
                { 200, 200, 403, 403, 404 } },
            { "list members", "GET", "/api/workspaces/{ws}/members", {}, { 200, 200, 200, 200, 404 } },
            { "change another member's role", "PATCH", "/api/workspaces/{ws}/members/{other}",
                R"({"role":"viewer"})", { 200, 200, 403, 403, 404 } },
            { "remove another member", "DELETE", "/api/workspaces/{ws}/members/{other}", {},
                { 204, 204, 403, 403, 404 } },
            { "leave", "DELETE", "/api/workspaces/{ws}/members/{self}", {}, { 409, 204, 204, 204, 404 } },
            { "invite", "POST", "/api/workspaces/{ws}/invites", R"({"role":"member"})",
                { 201, 201, 403, 403, 404 } },
            { "see invites", "GET", "/api/workspaces/{ws}/invites", {}, { 200, 200, 403, 403, 404 } },
            { "revoke an invite", "DELETE", "/api/workspaces/{ws}/invites/{invite}", {},
                { 204, 204, 403, 403, 404 } },
            { "sync status", "GET", "/api/sync/status?workspaceId={ws}", {}, { 200, 200, 200, 200, 404 } },
            { "set up sync", "POST", "/api/sync/setup", R"({"workspaceId":"{ws}"})",
                { 200, 200, 200, 403, 404 } },
        };
        for (const Action &action : actions) {
            // `i` indexes both `roles` and `statuses`, so both lists have to keep the same order.
            for (qsizetype i = 0; i < roles.size(); ++i)
                QTest::addRow("%s %s", qPrintable(roles.at(i)), action.name) << roles.at(
                    i) << action.method << action.route << action.body << action.statuses[size_t(i)];
        }
    }

    // Expects the status from the table and, for any status of 400 or more, a non-empty error
    // message.
    void accessByRole()
    {
        QFETCH(QString, role);
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // The six accounts are signed up only on the first row and reused for all the rows after
        // it. "other" is the member that "{other}" routes act on.
        if (m_roles.empty()) {
            for (const char *name : { "owner", "admin", "member", "viewer", "outsider", "other" })
                m_roles[name] = m_api->signUp(QString::fromLatin1(name));
            // Gives the outsider a workspace of its own, so the outsider is a member somewhere,
            // just not in the workspace under test.
            m_api->createWorkspace(m_roles["outsider"], "Elsewhere");
        }
        // A fresh workspace per case, so no case sees what an earlier one changed.
        const ApiClient::Account &owner = m_roles["owner"];
        // The owner creates the workspace, so the owner is its only owner. Everyone else joins
        // through an invite with the role named in the pairs below.
        const std::string ws = m_api->createWorkspace(owner, "Roles");
        // Each pair is the account name and the role it joins as. "other" joins as a plain member,
        // so it can be changed or removed by owner and admin.
        for (const auto &[name, joinAs] : { std::pair { "admin", "admin" }, { "member", "member" },
                 { "viewer", "viewer" }, { "other", "member" } }) {
            const ApiReply invite = m_api->send("POST", path("/api/workspaces/{ws}/invites", ws),
                Json { { "role", joinAs } }, owner.accessToken);
            TW_COMPARE(m_api
                           ->send("POST", "/api/workspaces/join", Json { { "code", invite.json["code"] } },
                               m_roles[name].accessToken)
                           .status,
                200);
        }
        // An invite that nobody uses, so that "see invites" has an entry and "revoke an invite"
        // has a target. Its id fills "{invite}".
        const ApiReply pending = m_api->send(
            "POST", path("/api/workspaces/{ws}/invites", ws), Json::object(), owner.accessToken);

        // The reference into `m_roles` stays valid: the map already holds every role name, and
        // references into a std::map survive later lookups.
        const ApiClient::Account &caller = m_roles[role.toStdString()];
        // `path` fills "{ws}" and "{other}". The two replacements below then fill "{self}" with
        // the caller's id and "{invite}" with the unused invite's id.
        QString filled = path(route.toStdString(), ws, m_roles["other"].userId);
        filled.replace(QLatin1String("{self}"), QString::fromStdString(caller.userId));
        filled.replace(
            QLatin1String("{invite}"), QString::fromStdString(pending.json["id"].get<std::string>()));
        // `body` is the row's fetched copy, so replacing "{ws}" in place affects only this call.
        const ApiReply reply = m_api->send(
            method, filled, body.replace("{ws}", QByteArray::fromStdString(ws)), caller.accessToken);
        TW_COMPARE(reply.status, status);
        if (status >= 400)
            QVERIFY(!reply.error().empty());
    }

private:
    // Shared by every slot. `m_api` talks to this server and is created only once the server has
    // started.
    ServerProcess m_server;
    std::unique_ptr<ApiClient> m_api;
    std::map<std::string, ApiClient::Account> m_roles; // signed up once, for accessByRole
};

// Creates a main function with no GUI application object. QTest runs the private slots in the
// order they are declared, starting with initTestCase.
QTEST_GUILESS_MAIN(TestWorkspaces)
#include "tst_workspaces.moc"
