// The start-up screens driven offscreen against a real tarnwick-server: signing up, naming,
// creating the vault and a workspace, coming back signed in, an existing vault, a workspace list
// that arrives late, and joining with a bad code. Screenshots of every screen in both themes go
// to the build folder's "screenshots".
#include "QmlItems.h"
#include "ServerProcess.h"
#include "app/AppContext.h"
#include "frame/startup/ConnectingViewModel.h"
#include "host/FileService.h"
#include "host/Preferences.h"
#include "host/ScopedFiles.h"
#include "host/SqlService.h"
#include "host/SystemAppearance.h"
#include "model/records/Area.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "vault/AreaRepository.h"
#include "vault/IndexDatabase.h"
#include "vault/VaultLayout.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtTest>

#include <memory>
#include <tuple>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_LayoutPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StartupPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_AppPlugin)

using namespace tw;
using Gate = frame::StartupGate::Gate;

namespace {

const char *windowQml = R"(
import QtQuick
import QtQuick.Window
import Tarnwick.Ui
import Tarnwick.Startup
import Tarnwick.App
Window {
    id: window
    required property AppContext app
    width: 1280
    height: 800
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

// One run of the application: its context and its window, with every gate it showed.
struct Run {
    std::unique_ptr<app::AppContext> context;
    std::unique_ptr<QQuickWindow> window;
    QList<int> gates;

    // Hidden items (a closed dialog, a screen being replaced) are passed over.
    QQuickItem *item(const QString &name) const { return findVisibleItem(window->contentItem(), name); }
    int gate() const { return int(context->gate()->gate()); }
};

} // namespace

class StartupFlowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newUserReachesTheMainLayoutAndComesBackSignedIn();
    void lastNameOfSpacesIsNotSent();
    void existingVaultKeepsItsFilesAndIndex();
    void spinnerUntilTheEmptyListArrivesThenOnboarding();
    void joinWithABadCodeShowsTheServersMessage();
    void workspaceDialogsOfTheLayout();
    void signOutAndBackInGivesAFreshLayout();
    void serverDownAtStartSaysSoAndRetriesNow();
    void workspaceScreenSaysTheServerCannotBeReached();

private:
    std::unique_ptr<Run> startRun();
    void endRun();
    bool click(const QString &name);
    bool hasFocus(const QString &name) const;
    // Where the item `name` sits in the window, to see that it does not move.
    qreal sceneY(const QString &name) const;
    void typeInto(const QString &name, const QString &text);
    void screenshot(const QString &name);
    QJsonObject post(
        const QString &path, const QJsonObject &body, int expectStatus, const QString &bearer = {});
    // An account made directly at the server, signed in as the saved session of the next run;
    // returns an access token of that account.
    QString savedSessionFor(const QString &email, const QString &firstName, const QString &lastName = {});
    void setUpVault(const QString &root);

    ServerProcess m_server;
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<Run> m_run;
    QNetworkAccessManager m_network;
};

void StartupFlowTest::initTestCase()
{
    // The cases empty the home folder's Documents: never outside a throw-away home.
    if (!QDir::homePath().contains(QLatin1String("tw-test-home")))
        QSKIP("runs only with a temporary home (tools/with-temp-home.sh)");
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
    m_engine = std::make_unique<QQmlEngine>();
    ui::installUi(*m_engine, m_theme.get());
    QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
}

void StartupFlowTest::init()
{
    // No secret service runs here (nor in CI): that is no failure and must not be logged as one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("clerk session restore failed")));
    // Every case starts as a first start on this machine: no preferences, no saved session.
    for (const QString &key : m_preferences.keysWithPrefix(QString()))
        m_preferences.remove(key);
    QFile::remove(app::AppContext::sessionFallbackFile());
    QDir(QDir::homePath() + QStringLiteral("/Documents")).removeRecursively();
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Documents"));
}

void StartupFlowTest::cleanup()
{
    endRun();
}

std::unique_ptr<Run> StartupFlowTest::startRun()
{
    auto run = std::make_unique<Run>();
    run->context
        = std::make_unique<app::AppContext>(m_preferences, m_server.baseUrl(), QStringLiteral("pk_test"));
    Run *raw = run.get();
    connect(run->context->gate(), &frame::StartupGate::gateChanged, this,
        [raw] { raw->gates.append(raw->gate()); });
    QQmlComponent component(m_engine.get());
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/StartupWindow.qml")));
    QObject *created = component.createWithInitialProperties(
        { { QStringLiteral("app"), QVariant::fromValue(run->context.get()) } });
    if (!created)
        qWarning("%s", qPrintable(component.errorString()));
    run->window.reset(qobject_cast<QQuickWindow *>(created));
    if (run->window) {
        if (!QTest::qWaitForWindowExposed(run->window.get()))
            qWarning("the window was not exposed");
        // Under a real X server without a window manager nothing activates the window, and only
        // an active window's items hold the keyboard.
        run->window->requestActivate();
        if (!QTest::qWaitForWindowActive(run->window.get()))
            qWarning("the window was not activated");
        run->context->start(run->window.get());
    }
    return run;
}

void StartupFlowTest::endRun()
{
    if (!m_run)
        return;
    m_run->window.reset();
    m_run->context.reset();
    m_run.reset();
}

bool StartupFlowTest::click(const QString &name)
{
    QQuickItem *item = m_run->item(name);
    return item && item->isEnabled() && clickItem(m_run->window.get(), item);
}

bool StartupFlowTest::hasFocus(const QString &name) const
{
    QQuickItem *item = m_run->item(name);
    return item && item->hasActiveFocus();
}

qreal StartupFlowTest::sceneY(const QString &name) const
{
    QTest::qWait(50); // columns place their children when the next frame is prepared
    QQuickItem *item = m_run->item(name);
    return item ? item->mapToScene(QPointF(0, 0)).y() : -1;
}

void StartupFlowTest::typeInto(const QString &name, const QString &text)
{
    QQuickItem *item = m_run->item(name);
    QVERIFY2(item, qPrintable(name));
    item->forceActiveFocus();
    typeText(m_run->window.get(), text);
}

void StartupFlowTest::screenshot(const QString &name)
{
    // Away from the controls, so no button is drawn in its hover colour.
    QTest::mouseMove(m_run->window.get(), QPoint(1, 1));
    for (const QString &theme : { QStringLiteral("light"), QStringLiteral("dark") }) {
        m_preferences.setValue(QStringLiteral("theme"), theme);
        QTest::qWait(50); // let the scene graph draw the new colours before grabbing
        const QImage image = m_run->window->grabWindow();
        QVERIFY(!image.isNull());
        image.save(QStringLiteral(TW_SCREENSHOT_DIR "/startup-%1-%2.png").arg(name, theme));
    }
    m_preferences.setValue(QStringLiteral("theme"), QStringLiteral("light"));
}

QJsonObject StartupFlowTest::post(
    const QString &path, const QJsonObject &body, int expectStatus, const QString &bearer)
{
    QNetworkRequest request(QUrl(m_server.baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    QNetworkReply *reply = m_network.post(request, QJsonDocument(body).toJson());
    QSignalSpy finished(reply, &QNetworkReply::finished);
    [&] { QVERIFY(finished.wait(10000)); }();
    reply->deleteLater();
    [&] { QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), expectStatus); }();
    return QJsonDocument::fromJson(reply->readAll()).object();
}

QString StartupFlowTest::savedSessionFor(
    const QString &email, const QString &firstName, const QString &lastName)
{
    QJsonObject body { { "email", email }, { "password", "correct horse battery" } };
    if (!firstName.isEmpty())
        body.insert("firstName", firstName);
    if (!lastName.isEmpty())
        body.insert("lastName", lastName);
    const QJsonObject answer = post(QStringLiteral("/auth/sign-up"), body, 201);
    const QJsonObject session { { "sessionToken", answer["session"].toObject()["token"].toString() } };
    const QJsonObject saved { { "__clerk_client",
        QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact)) } };
    [&] {
        QVERIFY(host::Keychain::writeFile(
            app::AppContext::sessionFallbackFile(), QString::fromUtf8(QJsonDocument(saved).toJson()))
                    .ok());
    }();
    return answer["accessToken"].toString();
}

void StartupFlowTest::setUpVault(const QString &root)
{
    QVERIFY(QDir().mkpath(root));
    m_preferences.setValue(QStringLiteral("vault_path"), root);
    m_preferences.setValue(QStringLiteral("vault_setup_complete"), QStringLiteral("true"));
}

void StartupFlowTest::newUserReachesTheMainLayoutAndComesBackSignedIn()
{
    m_run = startRun();
    QVERIFY(m_run->window);
    QTRY_COMPARE(m_run->gate(), int(Gate::SignIn));
    QCOMPARE(m_run->gates.first(), int(Gate::SignIn)); // nothing signed in: the sign-in screen straight away
    screenshot(QStringLiteral("1-sign-in"));

    // Each screen takes the keyboard where it should as soon as it shows: what is typed straight
    // away lands in the e-mail field, also after switching to sign-up.
    QTRY_VERIFY(hasFocus(QStringLiteral("emailField")));
    QVERIFY(click(QStringLiteral("switchModeButton")));
    QVERIFY(m_run->context->signInModel()->signUpMode());
    typeText(m_run->window.get(), QStringLiteral("ada@example.com"));
    QCOMPARE(m_run->context->signInModel()->email(), QStringLiteral("ada@example.com"));
    typeInto(QStringLiteral("passwordField"), QStringLiteral("short"));
    const qreal emailY = sceneY(QStringLiteral("emailField"));
    QVERIFY(click(QStringLiteral("signInSubmit")));
    // The server's own words for a password that is too short, shown in place; the fields above
    // it stay where they were.
    QTRY_COMPARE(m_run->context->signInModel()->error(),
        QStringLiteral("Choose a password of at least 8 characters."));
    QTRY_VERIFY(m_run->item(QStringLiteral("signInError")));
    QCOMPARE(sceneY(QStringLiteral("emailField")), emailY);
    screenshot(QStringLiteral("2-sign-up-error"));
    // The form's own colours, and no card around it: beside the fields lies the screen itself.
    for (const auto &[theme, primary, background] :
        { std::tuple { "light", "#059669", "#FAF8F4" }, std::tuple { "dark", "#10B981", "#0F172A" } }) {
        m_preferences.setValue(QStringLiteral("theme"), QString::fromLatin1(theme));
        QTest::qWait(50);
        const QImage shot = m_run->window->grabWindow();
        const auto colourAt = [&](const QString &name, qreal x) {
            QQuickItem *item = m_run->item(name);
            return item ? shot.pixelColor(item->mapToScene(QPointF(x, item->height() / 2)).toPoint()).name()
                        : QString();
        };
        QCOMPARE(colourAt(QStringLiteral("signInSubmit"), 20), QString::fromLatin1(primary).toLower());
        QCOMPARE(colourAt(QStringLiteral("emailField"), -12), QString::fromLatin1(background).toLower());
        QCOMPARE(shot.pixelColor(5, 5).name(), QString::fromLatin1(background).toLower());
    }
    m_preferences.setValue(QStringLiteral("theme"), QStringLiteral("light"));
    typeInto(QStringLiteral("passwordField"), QStringLiteral(" and long enough"));
    // The error was about the password as it was: editing it takes the error away.
    QCOMPARE(m_run->context->signInModel()->error(), QString());
    QVERIFY(!m_run->item(QStringLiteral("signInError")));
    QTest::keyClick(m_run->window.get(), Qt::Key_Return);
    QTRY_COMPARE(m_run->gate(), int(Gate::Name));
    screenshot(QStringLiteral("3-name"));

    QTRY_VERIFY(hasFocus(QStringLiteral("firstNameField")));
    typeText(m_run->window.get(), QStringLiteral("  Ada "));
    typeInto(QStringLiteral("lastNameField"), QStringLiteral("   "));
    QVERIFY(click(QStringLiteral("nameContinue")));
    QTRY_COMPARE(m_run->gate(), int(Gate::VaultSetup));
    QTRY_VERIFY(hasFocus(QStringLiteral("createVaultButton")));
    QCOMPARE(m_run->context->identity()->firstName(), QStringLiteral("Ada"));
    QCOMPARE(m_run->context->identity()->lastName(), QString());
    screenshot(QStringLiteral("4-vault"));

    const QString root = QDir::homePath() + QStringLiteral("/Documents/Tarnwick");
    QCOMPARE(m_run->context->vaultModel()->path(), root);
    QTest::keyClick(m_run->window.get(), Qt::Key_Return); // the focused button takes Enter
    QTRY_COMPARE(m_run->gate(), int(Gate::Onboarding));
    // The index opens in the background right after setup; the gate does not wait for it.
    QTRY_VERIFY(QFileInfo::exists(root + QStringLiteral("/keelhouse/index.sqlite")));
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/Personal/Docs")));
    QCOMPARE(m_preferences.value(QStringLiteral("vault_path")), root);
    screenshot(QStringLiteral("5-onboarding-choose"));

    QTRY_VERIFY(hasFocus(QStringLiteral("chooseCreate")));
    QTest::keyClick(m_run->window.get(), Qt::Key_Enter);
    QCOMPARE(m_run->context->onboardingModel()->view(), QStringLiteral("create"));
    QTRY_VERIFY(hasFocus(QStringLiteral("workspaceNameField")));
    typeText(m_run->window.get(), QStringLiteral("Acme Corp"));
    screenshot(QStringLiteral("6-onboarding-create"));
    QTest::keyClick(m_run->window.get(), Qt::Key_Return);
    QTRY_COMPARE(m_run->gate(), int(Gate::Main));
    QTRY_VERIFY(m_run->item(QStringLiteral("mainLayout")));
    // The layout shows the signed-in user as the identity service knows them, on a fresh layout.
    frame::LayoutViewModel *layout = m_run->context->layoutModel();
    QCOMPARE(layout->displayName(), QStringLiteral("Ada"));
    QCOMPARE(layout->navigation()->kind(), frame::PageKind::Dashboard);
    QCOMPARE(layout->workspaces()->activeWorkspaceName(), QStringLiteral("Acme Corp"));
    QVERIFY(m_run->context->layoutActivity().isShown());
    screenshot(QStringLiteral("8-main-layout"));
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/acme-corp/Docs/welcome-to-tarnwick.md")));
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/acme-corp/Tasks/Completed")));
    QCOMPARE(m_run->context->stores().workspaces().activeWorkspaceName(), QStringLiteral("Acme Corp"));
    // The active workspace's members arrive: the user, named as the identity service knows them.
    QTRY_COMPARE(m_run->context->stores().workspaces().users().size(), 1);
    QCOMPARE(m_run->context->stores().workspaces().users().first().name, QStringLiteral("Ada"));
    QVERIFY(!m_run->context->stores().agents().agents().isEmpty());
    QTRY_VERIFY(m_run->context->loader().reconcileStarted());

    // Quit and start again: signed in from the saved session, straight to the main layout.
    endRun();
    QTest::ignoreMessage(
        QtInfoMsg, QRegularExpression(QStringLiteral(R"(\[tw\] clerk session restored \(\d+ keys\))")));
    m_run = startRun();
    QTRY_COMPARE(m_run->gate(), int(Gate::Main));
    QVERIFY2(!m_run->gates.contains(int(Gate::SignIn)), "a returning user never sees the sign-in screen");
    QCOMPARE(m_run->context->stores().workspaces().activeWorkspaceName(), QStringLiteral("Acme Corp"));
}

void StartupFlowTest::lastNameOfSpacesIsNotSent()
{
    // The account already has a last name; a last name typed as spaces leaves it as it is.
    savedSessionFor(QStringLiteral("grace@example.com"), QString(), QStringLiteral("Hopper"));
    m_run = startRun();
    QTRY_COMPARE(m_run->gate(), int(Gate::Name));
    QVERIFY(!m_run->context->nameModel()->canSubmit());
    typeInto(QStringLiteral("firstNameField"), QStringLiteral("Grace"));
    typeInto(QStringLiteral("lastNameField"), QStringLiteral("    "));
    QTest::keyClick(m_run->window.get(), Qt::Key_Return);
    QTRY_COMPARE(m_run->gate(), int(Gate::VaultSetup));
    QCOMPARE(m_run->context->identity()->lastName(), QStringLiteral("Hopper"));
    QCOMPARE(m_run->context->identity()->fullName(), QStringLiteral("Grace Hopper"));
}

void StartupFlowTest::existingVaultKeepsItsFilesAndIndex()
{
    // A vault made earlier (another machine, a reinstall): a note and an index with one area.
    const QString root = QDir::homePath() + QStringLiteral("/Documents/Existing");
    QVERIFY(vault::ensureVaultFoldersNow(root).ok());
    QVERIFY(host::files::writeTextFile(
        root + QStringLiteral("/Personal/Docs/keep.md"), QStringLiteral("# Keep me\n"))
                .ok());
    {
        host::SqlService sql;
        vault::IndexDatabase index(sql, vault::IndexDatabase::addressForVault(root), root);
        QVERIFY(index.load().result().ok());
        QVERIFY(index.migrate().result().ok());
        model::Area area;
        area.id = QStringLiteral("area_ws_custom_1");
        area.workspaceId = QStringLiteral("ws");
        area.name = QStringLiteral("Marketing");
        QVERIFY(vault::AreaRepository(index)
                    .upsert(area, QStringLiteral("2026-01-02T03:04:05.678Z"))
                    .result()
                    .ok());
    }

    savedSessionFor(QStringLiteral("lin@example.com"), QStringLiteral("Lin"));
    m_run = startRun();
    QTRY_COMPARE(m_run->gate(), int(Gate::VaultSetup));
    // A path outside the allowed folders: the error shows below the path, which stays put, and
    // goes as soon as the path is edited.
    QVERIFY(click(QStringLiteral("vaultPathButton")));
    QTRY_VERIFY(m_run->item(QStringLiteral("vaultPathField"))->hasActiveFocus());
    QTest::keyClick(m_run->window.get(), Qt::Key_A, Qt::ControlModifier);
    typeText(m_run->window.get(), QStringLiteral("/etc/tarnwick-vault"));
    QTest::keyClick(m_run->window.get(), Qt::Key_Return);
    const qreal pathY = sceneY(QStringLiteral("vaultPathButton"));
    QVERIFY(click(QStringLiteral("createVaultButton")));
    QTRY_VERIFY(m_run->context->vaultModel()->error().startsWith(
        QStringLiteral("Path is outside the allowed folders")));
    QTRY_VERIFY(m_run->item(QStringLiteral("vaultError")));
    QCOMPARE(sceneY(QStringLiteral("vaultPathButton")), pathY);
    QVERIFY(click(QStringLiteral("vaultPathButton")));
    QTRY_VERIFY(m_run->item(QStringLiteral("vaultPathField"))->hasActiveFocus());
    QTest::keyClick(m_run->window.get(), Qt::Key_A, Qt::ControlModifier);
    typeText(m_run->window.get(), QStringLiteral("~/Documents/Existing"));
    QCOMPARE(m_run->context->vaultModel()->error(), QString());
    QTest::keyClick(m_run->window.get(), Qt::Key_Return);
    QCOMPARE(m_run->context->vaultModel()->editing(), false);
    QSignalSpy opened(&m_run->context->loader(), &frame::StartupLoader::vaultOpenFinished);
    QVERIFY(click(QStringLiteral("createVaultButton")));
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toBool(), true);
    QCOMPARE(m_run->context->stores().projects().areas().size(), 1);
    QCOMPARE(m_run->context->stores().projects().areas().first().name, QStringLiteral("Marketing"));
    QFile keep(root + QStringLiteral("/Personal/Docs/keep.md"));
    QVERIFY(keep.open(QIODevice::ReadOnly));
    QCOMPARE(keep.readAll(), QByteArray("# Keep me\n"));
    QTRY_COMPARE(m_run->gate(), int(Gate::Onboarding));
}

void StartupFlowTest::spinnerUntilTheEmptyListArrivesThenOnboarding()
{
    savedSessionFor(QStringLiteral("mo@example.com"), QStringLiteral("Mo"));
    setUpVault(QDir::homePath() + QStringLiteral("/Documents/Tarnwick"));
    m_run = startRun();
    // The server is held still from the moment the spinner shows (before the list request
    // leaves), so the list cannot arrive while the spinner is looked at.
    const auto resume = qScopeGuard([this] { m_server.resume(); });
    Run *run = m_run.get();
    connect(run->context->gate(), &frame::StartupGate::gateChanged, this, [this, run] {
        if (run->gate() == int(Gate::Loading))
            m_server.pause();
    });
    QTRY_COMPARE(m_run->gate(), int(Gate::Loading));
    {
        QVERIFY(m_run->item(QStringLiteral("loadingSpinner")));
        QCOMPARE(m_run->item(QStringLiteral("loadingSpinner"))->width(), 24.0);
        screenshot(QStringLiteral("0-loading"));
        QCOMPARE(m_run->gate(), int(Gate::Loading));
        m_server.resume();
    }
    QTRY_COMPARE(m_run->gate(), int(Gate::Onboarding));
    QVERIFY(m_run->context->loader().workspacesListed());
    QVERIFY(m_run->context->stores().workspaces().workspaces().isEmpty());
    const QList<int> expected { int(Gate::Loading), int(Gate::Onboarding) };
    QCOMPARE(m_run->gates.mid(m_run->gates.size() - 2), expected);
}

void StartupFlowTest::joinWithABadCodeShowsTheServersMessage()
{
    savedSessionFor(QStringLiteral("joe@example.com"), QStringLiteral("Joe"));
    setUpVault(QDir::homePath() + QStringLiteral("/Documents/Tarnwick"));
    m_run = startRun();
    QTRY_COMPARE(m_run->gate(), int(Gate::Onboarding));
    QVERIFY(click(QStringLiteral("chooseJoin")));
    QTRY_VERIFY(m_run->item(QStringLiteral("inviteCodeField")));
    QTRY_VERIFY(m_run->item(QStringLiteral("inviteCodeField"))->hasActiveFocus());
    typeText(m_run->window.get(), QStringLiteral("01hxz9"));
    QCOMPARE(m_run->item(QStringLiteral("inviteCodeField"))->property("text").toString(),
        QStringLiteral("01HXZ9"));
    QCOMPARE(m_run->context->onboardingModel()->code(), QStringLiteral("01HXZ9"));
    const qreal codeY = sceneY(QStringLiteral("inviteCodeField"));
    QTest::keyClick(m_run->window.get(), Qt::Key_Return);
    QTRY_COMPARE(
        m_run->context->onboardingModel()->error(), QStringLiteral("Invalid or expired invite code."));
    QCOMPARE(m_run->gate(), int(Gate::Onboarding));
    QTRY_VERIFY(m_run->item(QStringLiteral("onboardingError")));
    QCOMPARE(sceneY(QStringLiteral("inviteCodeField")), codeY);
    screenshot(QStringLiteral("7-onboarding-join-error"));
    typeText(m_run->window.get(), QStringLiteral("A"));
    QCOMPARE(m_run->context->onboardingModel()->error(), QString());
}

void StartupFlowTest::workspaceDialogsOfTheLayout()
{
    const QString token = savedSessionFor(QStringLiteral("kit@example.com"), QStringLiteral("Kit"));
    post(QStringLiteral("/api/workspaces"), { { "name", "Acme Corp" } }, 201, token);
    const QString root = QDir::homePath() + QStringLiteral("/Documents/Tarnwick");
    setUpVault(root);
    m_run = startRun();
    QTRY_COMPARE(m_run->gate(), int(Gate::Main));
    frame::LayoutViewModel *layout = m_run->context->layoutModel();
    auto &workspaces = m_run->context->stores().workspaces();
    // Made at the server, never in onboarding: its folders are made at start all the same.
    QTRY_VERIFY(QFileInfo::exists(root + QStringLiteral("/acme-corp/Tasks/Failed")));
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/acme-corp/Business Context")));

    // "New workspace": created at the server with the trimmed name, made active, the layout on
    // "dashboard"; no folders are written for it.
    layout->navigation()->navigate(frame::PageKind::Docs);
    QVERIFY(click(QStringLiteral("workspaceSwitcher")));
    QTRY_VERIFY(m_run->item(QStringLiteral("workspaceAction_create")));
    QTest::qWait(50); // the list's opening settles
    QVERIFY(click(QStringLiteral("workspaceAction_create")));
    QTRY_VERIFY(m_run->item(QStringLiteral("workspaceDialogField"))
        && m_run->item(QStringLiteral("workspaceDialogField"))->hasActiveFocus());
    QVERIFY(!m_run->item(QStringLiteral("workspaceDialogSubmit"))->isEnabled()); // blank name
    // The dialog's card holds its title, field and buttons (20-pixel padding around them).
    QQuickItem *card = m_run->item(QStringLiteral("workspaceDialogField"));
    while (card && !card->inherits("QQuickPopupItem"))
        card = card->parentItem();
    QVERIFY(card);
    QVERIFY2(card->height() > 120, qPrintable(QString::number(card->height())));
    typeText(m_run->window.get(), QStringLiteral(" Beta Labs "));
    screenshot(QStringLiteral("9-new-workspace"));
    QTest::keyClick(m_run->window.get(), Qt::Key_Return);
    QTRY_COMPARE(workspaces.activeWorkspaceName(), QStringLiteral("Beta Labs"));
    QCOMPARE(layout->navigation()->kind(), frame::PageKind::Dashboard);
    QTRY_VERIFY(!m_run->item(QStringLiteral("workspaceDialogField")));
    QCOMPARE(workspaces.workspaces().size(), 2);
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/beta-labs"))); // not until the next start

    // "Join with code": the code is taken as typed; the server's message stays in the open dialog;
    // closing it clears the field and the error.
    QVERIFY(click(QStringLiteral("workspaceSwitcher")));
    QTRY_VERIFY(m_run->item(QStringLiteral("workspaceAction_join")));
    QTest::qWait(50);
    QVERIFY(click(QStringLiteral("workspaceAction_join")));
    QTRY_VERIFY(m_run->item(QStringLiteral("workspaceDialogField"))
        && m_run->item(QStringLiteral("workspaceDialogField"))->hasActiveFocus());
    typeText(m_run->window.get(), QStringLiteral("nope"));
    QCOMPARE(m_run->item(QStringLiteral("workspaceDialogField"))->property("text").toString(),
        QStringLiteral("nope"));
    const qreal fieldY = sceneY(QStringLiteral("workspaceDialogField"));
    QTest::keyClick(m_run->window.get(), Qt::Key_Return);
    QTRY_COMPARE(
        layout->workspaces()->joinDialog()->error(), QStringLiteral("Invalid or expired invite code."));
    QVERIFY(m_run->item(QStringLiteral("workspaceDialogField")));
    QTRY_VERIFY(m_run->item(QStringLiteral("workspaceDialogError")));
    QCOMPARE(sceneY(QStringLiteral("workspaceDialogField")), fieldY);
    screenshot(QStringLiteral("10-join-error"));
    typeText(m_run->window.get(), QStringLiteral("!"));
    QCOMPARE(layout->workspaces()->joinDialog()->error(), QString());
    QTest::keyClick(m_run->window.get(), Qt::Key_Return);
    QTRY_VERIFY(!layout->workspaces()->joinDialog()->error().isEmpty());
    QTest::keyClick(m_run->window.get(), Qt::Key_Escape);
    QTRY_VERIFY(!m_run->item(QStringLiteral("workspaceDialogField")));
    QCOMPARE(layout->workspaces()->joinDialog()->text(), QString());
    QCOMPARE(layout->workspaces()->joinDialog()->error(), QString());
    QCOMPARE(workspaces.activeWorkspaceName(), QStringLiteral("Beta Labs"));

    // The next start makes the folders of "New workspace" too, and leaves what is there alone.
    QVERIFY(host::files::writeTextFile(
        root + QStringLiteral("/acme-corp/Docs/mine.md"), QStringLiteral("# Mine\n"))
                .ok());
    endRun();
    m_run = startRun();
    QTRY_COMPARE(m_run->gate(), int(Gate::Main));
    QTRY_VERIFY(QFileInfo::exists(root + QStringLiteral("/beta-labs/Tasks/Completed")));
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/acme-corp/Docs/mine.md")));
    QTRY_VERIFY(m_run->context->loader().reconcileStarted());
}

void StartupFlowTest::signOutAndBackInGivesAFreshLayout()
{
    const QString token = savedSessionFor(QStringLiteral("eve@example.com"), QStringLiteral("Eve"));
    post(QStringLiteral("/api/workspaces"), { { "name", "Acme Corp" } }, 201, token);
    setUpVault(QDir::homePath() + QStringLiteral("/Documents/Tarnwick"));
    m_run = startRun();
    QTRY_COMPARE(m_run->gate(), int(Gate::Main));
    frame::LayoutViewModel *layout = m_run->context->layoutModel();
    QVERIFY(m_run->context->layoutActivity().isShown());
    QTest::keyClick(m_run->window.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(layout->navigation()->kind(), frame::PageKind::Projects);
    layout->setSidebarCollapsed(true);

    // Signed out: the sign-in screen, the layout's background work stopped and its shortcuts
    // gone with it.
    m_run->context->identity()->signOut();
    QTRY_COMPARE(m_run->gate(), int(Gate::SignIn));
    QVERIFY(!m_run->context->layoutActivity().isShown());
    QTest::keyClick(m_run->window.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(layout->navigation()->kind(), frame::PageKind::Projects);

    // Back in: the layout starts afresh, on "dashboard" with the sidebar expanded.
    m_run->context->identity()->signIn(
        QStringLiteral("eve@example.com"), QStringLiteral("correct horse battery"));
    QTRY_COMPARE(m_run->gate(), int(Gate::Main));
    QVERIFY(m_run->context->layoutActivity().isShown());
    QCOMPARE(layout->navigation()->kind(), frame::PageKind::Dashboard);
    QVERIFY(!layout->sidebarCollapsed());
    QTRY_VERIFY(m_run->item(QStringLiteral("mainLayout")));
    QTest::keyClick(m_run->window.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(layout->navigation()->kind(), frame::PageKind::Docs);
}

void StartupFlowTest::serverDownAtStartSaysSoAndRetriesNow()
{
    savedSessionFor(QStringLiteral("sam@example.com"), QStringLiteral("Sam"));
    const quint16 port = m_server.port();
    m_server.stop();
    const auto restart = qScopeGuard([this, port] {
        QString error;
        if (!m_server.isRunning() && !m_server.start(&error, port))
            qWarning("%s", qPrintable(error));
    });
    m_run = startRun();
    frame::ConnectingViewModel *connecting = m_run->context->connectingModel();
    QList<frame::ConnectingViewModel::Phase> phases;
    connect(connecting, &frame::ConnectingViewModel::phaseChanged, this,
        [&] { phases.append(connecting->phase()); });

    // Nothing at first, then the spinner, then what is going on and a way to try at once.
    QCOMPARE(m_run->gate(), int(Gate::IdentityLoading));
    QTRY_VERIFY_WITH_TIMEOUT(m_run->item(QStringLiteral("retryNowButton")), 15000);
    using Phase = frame::ConnectingViewModel::Phase;
    QCOMPARE(phases, (QList<Phase> { Phase::Spinner, Phase::Retrying }));
    QVERIFY(m_run->item(QStringLiteral("connectingSpinner")));
    QCOMPARE(m_run->item(QStringLiteral("connectingMessage"))->property("text").toString(),
        QStringLiteral("Can't reach the server — retrying"));
    screenshot(QStringLiteral("0-server-unreachable"));

    // The server comes back while the client waits out a long back-off; "Retry now" ends the
    // wait at once.
    cloud::IdentityClient *identity = m_run->context->identity();
    QTRY_VERIFY_WITH_TIMEOUT(identity->retryScheduledInMs() > 4000, 20000);
    QString error;
    QVERIFY2(m_server.start(&error, port), qPrintable(error));
    QVERIFY(click(QStringLiteral("retryNowButton")));
    QCOMPARE(identity->retryScheduledInMs(), -1);
    QTRY_VERIFY(m_run->gate() > int(Gate::IdentityLoading));
    QVERIFY(identity->isSignedIn());
    QCOMPARE(connecting->phase(), Phase::Blank);
}

void StartupFlowTest::workspaceScreenSaysTheServerCannotBeReached()
{
    savedSessionFor(QStringLiteral("ida@example.com"), QStringLiteral("Ida"));
    setUpVault(QDir::homePath() + QStringLiteral("/Documents/Tarnwick"));
    m_run = startRun();
    QTRY_COMPARE(m_run->gate(), int(Gate::Onboarding));
    const quint16 port = m_server.port();
    m_server.stop();
    const auto restart = qScopeGuard([this, port] {
        QString error;
        if (!m_server.start(&error, port))
            qWarning("%s", qPrintable(error));
    });
    QVERIFY(click(QStringLiteral("chooseCreate")));
    QTRY_VERIFY(hasFocus(QStringLiteral("workspaceNameField")));
    typeText(m_run->window.get(), QStringLiteral("Acme"));
    QTest::keyClick(m_run->window.get(), Qt::Key_Return);
    QTRY_COMPARE(m_run->context->onboardingModel()->error(),
        QStringLiteral("Could not reach the server. Check your connection and try again."));
    QCOMPARE(m_run->gate(), int(Gate::Onboarding));
}

QTEST_MAIN(StartupFlowTest)
#include "tst_startupflow.moc"
