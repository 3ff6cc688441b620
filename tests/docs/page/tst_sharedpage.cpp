// Two members of one workspace, each with their own vault and stores, edit one document at the
// same time through the real server's rooms (the same-machine channel off, so everything goes
// through the server): each sees the other editing, and both files end with the same text.
#include "StoreFixture.h"
#include "views/DocsViewWindow.h"

#include "ApiClient.h"
#include "ServerProcess.h"

#include "docs/page/DocPageModel.h"
#include "docs/page/DocServices.h"
#include "vault/DocumentText.h"

#include <QQmlExtensionPlugin>
#include <QtTest>

// Links in the statically built QML modules, so the window text's imports and DocPage.qml's own
// imports resolve in this test's engine.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_PagePlugin)

using namespace tw;
using namespace tw::test;

namespace {

// The page is made by a Loader from its resource path, with the stores and the file path as
// initial properties, exactly as the layout would pass them; all three required properties must be
// supplied to show().
const char *windowQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Docs.Page
Window {
    id: window
    required property Stores stores
    required property DocServices services
    required property string filePath
    width: 900; height: 500
    visible: true
    color: Theme.background
    Loader {
        id: host
        anchors.fill: parent
        focus: true
        Component.onCompleted: setSource("qrc:/Tarnwick/Docs/Page/DocPage.qml",
                                         { "stores": window.stores, "params": { "filePath": window.filePath } })
        // As the layout does: the services just after the page is made.
        onLoaded: (host.item as DocPage).docServices = window.services
    }
}
)";

// One member's side: a vault with the workspace, the shared document in it, and the page open.
struct Member {
    // Members are destroyed in reverse declaration order, so the window (holding pointers to the
    // services and the stores) goes first, then the services, then the fixture and its vault.
    StoreFixture fixture;
    std::unique_ptr<docs::DocServices> services;
    DocsViewWindow view;
    QString path;

    // anyItem does not need the page to be visible; the result is null until the Loader has made
    // the page, so callers poll with QTRY.
    docs::DocPageModel *model() const
    {
        QQuickItem *page = view.anyItem("docPage");
        return page ? page->property("model").value<docs::DocPageModel *>() : nullptr;
    }
    // Reads the file at the model's current path rather than `path`, because the page may have
    // moved it. model() must already be non-null.
    QString body() const { return vault::documentBody(readFile(model()->currentPath())); }
};

} // namespace

class tst_sharedpage : public QObject {
    Q_OBJECT

private:
    ServerProcess m_server;

    // Builds one member's side and returns null if the document cannot be written or the window
    // fails to load; the caller checks with QVERIFY.
    std::unique_ptr<Member> join(
        const QString &workspaceId, const ApiClient::Account &account, const QString &name)
    {
        auto member = std::make_unique<Member>();
        model::Workspace ws;
        ws.id = workspaceId;
        ws.name = "Team";
        // Both members get the workspace id the server created, made active before the page opens.
        member->fixture.stores->workspaces().setWorkspaces({ ws });
        member->fixture.stores->workspaces().setActiveWorkspace(ws);
        member->path = member->fixture.vaultPath + "/team/Docs/plan.md";
        QDir().mkpath(member->fixture.vaultPath + "/team/Docs");
        QFile file(member->path);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        // Both vaults hold the same front-matter id and body "Start.", so both pages open the same
        // shared document.
        file.write("---\nid: doc-shared-1\ntitle: Plan\ntags: []\n---\n\nStart.");
        file.close();
        const QString token = QString::fromUtf8(account.accessToken);
        // The server's user id and the given display name; the last two fields are left empty.
        const docs::LocalUser user { QString::fromStdString(account.userId), name, {}, {} };
        // The lambdas capture the token and the user by value, so they stay valid after join
        // returns. The token provider answers at once with a ready future.
        member->services = std::make_unique<docs::DocServices>(
            QStringLiteral("127.0.0.1:%1").arg(m_server.roomsPort()),
            [token] { return QtFuture::makeReadyFuture(std::optional<QString>(token)); },
            [user] { return user; });
        // Both members run in this one process, so the machine's own channel would carry the edits
        // without the server; turning it off makes the room the only path.
        member->services->setSameMachineChannel(false);
        if (!member->view.show(windowQml,
                { { "stores", QVariant::fromValue(member->fixture.stores.get()) },
                    { "services", QVariant::fromValue(member->services.get()) },
                    { "filePath", member->path } }))
            return nullptr;
        return member;
    }

private slots:
    void twoMembersEditOneDocument()
    {
        QString error;
        // One server per test object; each member's rooms address uses its roomsPort.
        QVERIFY2(m_server.start(&error), qPrintable(error));
        ApiClient api(m_server.baseUrl());
        const auto ada = api.signUp(QStringLiteral("Ada"));
        const auto bob = api.signUp(QStringLiteral("Bob"));
        const QString workspace = QString::fromStdString(api.createWorkspace(ada, "Team"));
        // Ada invites and Bob joins with the returned code, so both are members before either
        // opens the document.
        const ApiReply invite = api.send("POST", QStringLiteral("/api/workspaces/%1/invites").arg(workspace),
            Json { { "role", "member" } }, ada.accessToken);
        QCOMPARE(invite.status, 201);
        QCOMPARE(api.send("POST", "/api/workspaces/join", Json { { "code", invite.json["code"] } },
                        bob.accessToken)
                     .status,
            200);

        auto a = join(workspace, ada, "Ada");
        QVERIFY(a);
        // Ada must be in the room, and see her own text there, before Bob joins; otherwise it is
        // not known whose file seeds the room.
        QTRY_VERIFY(a->model() && a->model()->shared() && a->view.item("docEditor"));
        // Ada's file seeds the empty room.
        QTRY_COMPARE_WITH_TIMEOUT(
            a->view.item("docEditor")->property("markdown").toString().trimmed(), "Start.", 10000);
        // Bob's page must show "Start." from the room, not any other text.
        auto b = join(workspace, bob, "Bob");
        QVERIFY(b);
        QTRY_VERIFY_WITH_TIMEOUT(b->model() && b->view.item("docEditor")
                && b->view.item("docEditor")->property("markdown").toString().trimmed() == "Start.",
            10000);
        QTRY_VERIFY_WITH_TIMEOUT(a->view.item("editingNow") && b->view.item("editingNow"), 10000);
        // value(0) yields a default entry when the list is empty, so the comparison fails instead
        // of reading past the end.
        QCOMPARE(a->model()->participants()->entries().value(0).label, "Bob");
        QCOMPARE(b->model()->participants()->entries().value(0).label, "Ada");

        // Each types at the end of the text while the other is in the room (a window takes keys
        // while it is the active one).
        a->view.window->requestActivate();
        // Key clicks go to the active window; the editor text is clicked first so it has focus,
        // and Ctrl+End moves the cursor to the end of the text.
        QVERIFY(QTest::qWaitForWindowActive(a->view.window.get()));
        QVERIFY(a->view.press("editorText"));
        QTest::keyClick(a->view.window.get(), Qt::Key_End, Qt::ControlModifier);
        a->view.type(" Ada was here.");
        // Bob types at the end once Ada's words have reached him, so the merged text is known.
        QTRY_COMPARE_WITH_TIMEOUT(b->view.item("docEditor")->property("markdown").toString().trimmed(),
            QStringLiteral("Start. Ada was here."), 10000);
        b->view.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(b->view.window.get()));
        QVERIFY(b->view.press("editorText"));
        QTest::keyClick(b->view.window.get(), Qt::Key_End, Qt::ControlModifier);
        b->view.type(" Bob too.");
        // Both files must hold both edits, match each other and have no save in progress before
        // the exact text is checked.
        QTRY_VERIFY_WITH_TIMEOUT(a->body().contains("Ada was here.") && a->body().contains("Bob too.")
                && b->body() == a->body() && !a->model()->isSaving() && !b->model()->isSaving(),
            15000);
        QCOMPARE(a->body().trimmed(), "Start. Ada was here. Bob too.");
        // Both sides are torn down inside the slot, while the server is still running.
        a.reset();
        b.reset();
    }
};

// QTEST_MAIN makes a GUI application, which the windows need.
QTEST_MAIN(tst_sharedpage)
#include "tst_sharedpage.moc"
