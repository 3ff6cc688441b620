// Two people on one machine, each in a signed-in application context of their own (preferences,
// saved session and vault apart), both members of one workspace on a real tarnwick-server, open
// the same document in the main layout and type into it at the same time. The edits meet in the
// server's room (the same-machine channel off) and both vault files end with the same text.
#include "ApiClient.h"
#include "QmlItems.h"
#include "ServerProcess.h"

#include "app/AppContext.h"
#include "docs/page/DocPageModel.h"
#include "host/Keychain.h"
#include "host/Preferences.h"
#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "vault/DocumentText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_LayoutPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StartupPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_AppPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_PagePlugin)

using namespace tw;
using Gate = frame::StartupGate::Gate;

namespace {

// The application's root view, as the start-up tests show it: the gate chain ending in the layout.
const char *windowQml = R"(
import QtQuick
import QtQuick.Window
import Tarnwick.Ui
import Tarnwick.Startup
import Tarnwick.App
Window {
    id: window
    required property AppContext app
    width: 1100
    height: 700
    visible: true
    color: Theme.background
    StartupView {
        anchors.fill: parent
        gate: window.app.gate
        connectingModel: window.app.connectingModel
        signInModel: window.app.signInModel
        nameModel: window.app.nameModel
        vaultModel: window.app.vaultModel
        onboardingModel: window.app.onboardingModel
        layoutModel: window.app.layoutModel
    }
}
)";

const QString kDocument = QStringLiteral("---\nid: doc-shared-1\ntitle: Plan\ntags: []\n---\n\nStart.");

// One person's run of the application: a folder of their own under the home folder holding their
// preferences, saved session and vault; the context signed in as them; its window.
struct Person {
    QTemporaryDir root { QDir::homePath() + QStringLiteral("/two-contexts-XXXXXX") };
    std::unique_ptr<host::Preferences> preferences;
    std::unique_ptr<app::AppContext> context;
    std::unique_ptr<QQuickWindow> window;
    QString documentPath;

    QString vault() const { return root.path() + QStringLiteral("/vault"); }
    QQuickItem *item(const QString &name) const { return findVisibleItem(window->contentItem(), name); }
    docs::DocPageModel *page() const
    {
        QQuickItem *found = item(QStringLiteral("docPage"));
        return found ? found->property("model").value<docs::DocPageModel *>() : nullptr;
    }
    QString editorText() const
    {
        QQuickItem *editor = item(QStringLiteral("docEditor"));
        return editor ? editor->property("markdown").toString().trimmed() : QString();
    }
    // The body of the file as it is now on disk (the page may have renamed it).
    QString fileBody() const
    {
        const docs::DocPageModel *model = page();
        QFile file(model ? model->currentPath() : documentPath);
        return file.open(QIODevice::ReadOnly) ? vault::documentBody(QString::fromUtf8(file.readAll()))
                                              : QString();
    }
    bool saving() const { return page() && page()->isSaving(); }
};

} // namespace

class tst_twocontexts : public QObject {
    Q_OBJECT

private:
    ServerProcess m_server;
    host::Preferences m_themePreferences { QDir::homePath() + QStringLiteral("/two-contexts-theme.ini") };
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;

    // Signs `account` in as the saved session of a fresh context with its own preferences, vault
    // (with the shared document in the workspace's Docs folder) and data folder, and shows it.
    std::unique_ptr<Person> start(const ApiClient::Account &account, const QString &workspaceId)
    {
        auto person = std::make_unique<Person>();
        if (!person->root.isValid())
            return nullptr;
        const QString data = person->root.path() + QStringLiteral("/data");
        person->preferences = std::make_unique<host::Preferences>(person->root.path() + "/settings.ini");
        person->preferences->setValue(QStringLiteral("vault_path"), person->vault());
        person->preferences->setValue(QStringLiteral("vault_setup_complete"), QStringLiteral("true"));
        person->preferences->setValue(QStringLiteral("active_workspace_id"), workspaceId);

        const QJsonObject session { { "sessionToken", QString::fromUtf8(account.sessionToken) } };
        const QJsonObject saved { { "__clerk_client",
            QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact)) } };
        if (!host::Keychain::writeFile(
                app::AppContext::sessionFallbackFile(data), QString::fromUtf8(QJsonDocument(saved).toJson()))
                 .ok())
            return nullptr;
        person->documentPath = person->vault() + QStringLiteral("/team/Docs/plan.md");
        QDir().mkpath(person->vault() + QStringLiteral("/team/Docs"));
        QFile document(person->documentPath);
        if (!document.open(QIODevice::WriteOnly) || document.write(kDocument.toUtf8()) < 0)
            return nullptr;
        document.close();

        app::AppPlaces places;
        places.dataFolder = data;
        places.collabHost = QStringLiteral("127.0.0.1:%1").arg(m_server.roomsPort());
        person->context = std::make_unique<app::AppContext>(*person->preferences, m_server.baseUrl(),
            QStringLiteral("pk_test"), nullptr, nullptr, nullptr, places);
        // Through the server's room only: the two contexts share a process, and the machine's own
        // channel would carry the edits between them without it.
        person->context->docServices().setSameMachineChannel(false);

        QQmlComponent component(m_engine.get());
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/TwoContextsWindow.qml")));
        QObject *created = component.createWithInitialProperties(
            { { QStringLiteral("app"), QVariant::fromValue(person->context.get()) } });
        if (!created) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        person->window.reset(qobject_cast<QQuickWindow *>(created));
        if (!person->window || !QTest::qWaitForWindowExposed(person->window.get()))
            return nullptr;
        person->context->start(person->window.get());
        return person;
    }

    // Types `text` at the end of the person's document (a window takes keys while it is active).
    static bool typeAtEnd(Person &person, const QString &text)
    {
        person.window->requestActivate();
        if (!QTest::qWaitForWindowActive(person.window.get()))
            return false;
        QQuickItem *editor = person.item(QStringLiteral("editorText"));
        if (!editor || !clickItem(person.window.get(), editor))
            return false;
        QTest::keyClick(person.window.get(), Qt::Key_End, Qt::ControlModifier);
        typeText(person.window.get(), text);
        return true;
    }

private slots:
    void initTestCase()
    {
        // The vaults and preferences go under the home folder: never outside a throw-away home.
        if (!QDir::homePath().contains(QLatin1String("tw-test-home")))
            QSKIP("runs only with a temporary home (tools/with-temp-home.sh)");
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_theme = std::make_unique<ui::Theme>(&m_themePreferences, &m_appearance);
        m_engine = std::make_unique<QQmlEngine>();
        ui::installUi(*m_engine, m_theme.get());
    }

    void twoSignedInContextsEditOneDocument()
    {
        ApiClient api(m_server.baseUrl());
        const auto ada = api.signUp(QStringLiteral("Ada"));
        const auto bob = api.signUp(QStringLiteral("Bob"));
        const QString workspace = QString::fromStdString(api.createWorkspace(ada, "Team"));
        const ApiReply invite = api.send("POST", QStringLiteral("/api/workspaces/%1/invites").arg(workspace),
            Json { { "role", "member" } }, ada.accessToken);
        QCOMPARE(invite.status, 201);
        QCOMPARE(api.send("POST", "/api/workspaces/join", Json { { "code", invite.json["code"] } },
                        bob.accessToken)
                     .status,
            200);

        auto a = start(ada, workspace);
        auto b = start(bob, workspace);
        QVERIFY(a && b);
        // Each context is its own: signed in as its own person, over its own vault.
        QTRY_COMPARE_WITH_TIMEOUT(int(a->context->gate()->gate()), int(Gate::Main), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(int(b->context->gate()->gate()), int(Gate::Main), 20000);
        QCOMPARE(a->context->identity()->userId(), QString::fromStdString(ada.userId));
        QCOMPARE(b->context->identity()->userId(), QString::fromStdString(bob.userId));
        QCOMPARE(a->context->stores().vault().vaultPathText(), a->vault());
        QCOMPARE(b->context->stores().vault().vaultPathText(), b->vault());
        QCOMPARE(a->context->stores().workspaces().activeWorkspaceId(), workspace);
        QCOMPARE(b->context->stores().workspaces().activeWorkspaceId(), workspace);

        // Ada opens the document first: her file seeds the empty room; Bob's page shows the room's.
        a->context->layoutModel()->navigation()->navigateByName(
            QStringLiteral("doc"), { { QStringLiteral("filePath"), a->documentPath } });
        QTRY_VERIFY_WITH_TIMEOUT(a->page() && a->page()->shared(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(a->editorText(), QStringLiteral("Start."), 10000);
        b->context->layoutModel()->navigation()->navigateByName(
            QStringLiteral("doc"), { { QStringLiteral("filePath"), b->documentPath } });
        QTRY_VERIFY_WITH_TIMEOUT(b->page() && b->page()->shared(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(b->editorText(), QStringLiteral("Start."), 10000);
        // Each sees the other, by the name their account has at the server.
        QTRY_VERIFY_WITH_TIMEOUT(
            a->page()->participants()->rowCount() == 1 && b->page()->participants()->rowCount() == 1, 10000);
        QCOMPARE(a->page()->participants()->entries().first().label, QStringLiteral("Bob"));
        QCOMPARE(b->page()->participants()->entries().first().label, QStringLiteral("Ada"));

        // Bob types at the end once Ada's words have reached him, so the merged text is known.
        QVERIFY(typeAtEnd(*a, QStringLiteral(" Ada was here.")));
        QTRY_COMPARE_WITH_TIMEOUT(b->editorText(), QStringLiteral("Start. Ada was here."), 10000);
        QVERIFY(typeAtEnd(*b, QStringLiteral(" Bob too.")));
        const auto state = [&] {
            return QStringLiteral("Ada's file %1, editor %2; Bob's file %3, editor %4")
                .arg(a->fileBody(), a->editorText(), b->fileBody(), b->editorText());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(a->fileBody().contains(QLatin1String("Ada was here."))
                && a->fileBody().contains(QLatin1String("Bob too.")) && b->fileBody() == a->fileBody()
                && !a->saving() && !b->saving(),
            qPrintable(state()), 15000);
        QCOMPARE(a->fileBody().trimmed(), QStringLiteral("Start. Ada was here. Bob too."));

        b.reset();
        a.reset();
    }
};

QTEST_MAIN(tst_twocontexts)
#include "tst_twocontexts.moc"
