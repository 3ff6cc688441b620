// Start-up pieces without a window: the gate chain's decision, the identity service's address,
// the keychain with its file fallback, the saving and restoring of the sign-in session, and the
// rules of the screens' view models.
#include "Await.h"
#include "cloud/BackendClient.h"
#include "cloud/CallError.h"
#include "cloud/IdentityClient.h"
#include "cloud/IdentityState.h"
#include "cloud/SessionPersistence.h"
#include "frame/layout/CallErrorText.h"
#include "frame/startup/NameViewModel.h"
#include "frame/startup/StartupGate.h"
#include "frame/startup/VaultSetupViewModel.h"
#include "frame/startup/WorkspaceOnboardingViewModel.h"
#include "host/FileService.h"
#include "host/HostPaths.h"
#include "host/Keychain.h"
#include "host/Preferences.h"
#include "model/stores/VaultStore.h"
#include "model/stores/WorkspaceStore.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tw;
using Gate = frame::StartupGate::Gate;

namespace {

// A keychain whose secret service is simulated: available (keeps the item in memory) or not.
class FakeKeychain : public host::Keychain {
public:
    // The service and account names and the fallback file path go to the base class; the flag
    // decides whether the simulated secret service answers.
    FakeKeychain(const QString &file, bool available)
        : host::Keychain(QStringLiteral("com.tarnwick.app.test"), QStringLiteral("clerk-session"), file)
        , m_available(available)
    {
    }
    // Left public so that tests can read the stored secret and the number of write attempts.
    std::optional<QString> item;
    // Counts every call to writeSecret, including those refused while the service is unavailable.
    int writes = 0;

protected:
    // The answers are ready futures, so each await returns at once. When available but holding no
    // item, the answer is a default-constructed SecretAnswer.
    QFuture<SecretAnswer> readSecret() override
    {
        if (!m_available)
            return QtFuture::makeReadyFuture(
                SecretAnswer { SecretAnswer::Unavailable, QStringLiteral("no service") });
        return QtFuture::makeReadyFuture(
            item ? SecretAnswer { SecretAnswer::Found, *item } : SecretAnswer {});
    }
    QFuture<SecretAnswer> writeSecret(const QString &secret) override
    {
        // Counted before the availability check, so sessionSaveSkipsEmptyAndNeverBlanksTheCopy can
        // see that no write was attempted at all.
        ++writes;
        if (!m_available)
            return QtFuture::makeReadyFuture(
                SecretAnswer { SecretAnswer::Unavailable, QStringLiteral("no service") });
        item = secret;
        return QtFuture::makeReadyFuture(SecretAnswer { SecretAnswer::Found, {} });
    }

private:
    bool m_available;
};

// Returns a null string when the file cannot be opened, so a missing file compares equal to an
// empty result.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Built with QTEST_GUILESS_MAIN: none of these tests opens a window.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void gateDecides_data();
    void gateDecides();
    void identityAddress_data();
    void identityAddress();
    void identityStateTakesOnlyClerkKeys();
    void keychainFallsBackToAPrivateFile();
    void keychainItemReplacesTheFile();
    void sessionSaveSkipsEmptyAndNeverBlanksTheCopy();
    void sessionSavedAfterEveryChange();
    void sessionRestore_data();
    void sessionRestore();
    void nameFormRules_data();
    void nameFormRules();
    void inviteCodeIsUpperCasedAndFormsValidated();
    void vaultPathRules_data();
    void callErrorText_data();
    void callErrorText();
    void vaultPathRules();
};

void StartupTest::gateDecides_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<bool>("vault");
    QTest::addColumn<bool>("indexOpened");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("gate");
    // Identity loading wins even when every other input holds.
    QTest::newRow("identity loading hides everything")
        << false << true << "Ada" << true << true << true << true << int(Gate::IdentityLoading);
    QTest::newRow("signed out") << true << false << "" << true << true << true << true << int(Gate::SignIn);
    // Every later input is false and the result is still Name, so the checks after the name are
    // never reached here.
    QTest::newRow("no first name") << true << true << "" << false << false << false << false
                                   << int(Gate::Name);
    // The first name is judged after trimming, so spaces alone count as no name.
    QTest::newRow("blank first name")
        << true << true << "   " << true << true << true << true << int(Gate::Name);
    QTest::newRow("no vault") << true << true << "Ada" << false << true << true << true
                              << int(Gate::VaultSetup);
    QTest::newRow("index not opened")
        << true << true << "Ada" << true << false << true << true << int(Gate::Loading);
    // Workspaces that are not yet listed still mean Loading; once they are listed, a missing
    // active workspace leads to Onboarding.
    QTest::newRow("workspaces not listed")
        << true << true << "Ada" << true << true << false << false << int(Gate::Loading);
    QTest::newRow("no active workspace")
        << true << true << "Ada" << true << true << true << false << int(Gate::Onboarding);
    QTest::newRow("everything holds")
        << true << true << "Ada" << true << true << true << true << int(Gate::Main);
}

void StartupTest::gateDecides()
{
    QFETCH(bool, loaded);
    QFETCH(bool, signedIn);
    QFETCH(QString, firstName);
    QFETCH(bool, vault);
    QFETCH(bool, indexOpened);
    QFETCH(bool, listed);
    QFETCH(bool, active);
    QFETCH(int, gate);
    // The brace order has to follow the field order of StartupGate::Inputs.
    const frame::StartupGate::Inputs inputs { loaded, signedIn, firstName, vault, indexOpened, listed,
        active };
    QCOMPARE(int(frame::StartupGate::decide(inputs)), gate);
}

void StartupTest::identityAddress_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("address");
    QTest::newRow("localhost is reached directly") << "http://localhost:8787"
                                                   << "http://localhost:8787";
    QTest::newRow("a hosted backend goes through the proxy") << "https://api.example.com"
                                                             << "https://api.example.com/clerk-proxy";
    QTest::newRow("loopback by number uses the proxy") << "http://127.0.0.1:9000"
                                                       << "http://127.0.0.1:9000/clerk-proxy";
    // The trailing slash is dropped before "/clerk-proxy" is appended, so the address has no
    // double slash.
    QTest::newRow("trailing slash") << "https://api.example.com/"
                                    << "https://api.example.com/clerk-proxy";
}

void StartupTest::identityAddress()
{
    QFETCH(QString, backend);
    QFETCH(QString, address);
    QCOMPARE(cloud::IdentityClient::serviceAddress(backend), address);
}

void StartupTest::identityStateTakesOnlyClerkKeys()
{
    cloud::IdentityState state;
    QSignalSpy changed(&state, &cloud::IdentityState::changed);
    // setValue returns true for any key starting "__clerk_", even when the value is unchanged.
    QVERIFY(state.setValue(QStringLiteral("__clerk_client"), QStringLiteral("a")));
    QVERIFY(state.setValue(QStringLiteral("__clerk_client"), QStringLiteral("a"))); // unchanged: no signal
    // Keys without that prefix are refused and not stored, so only one entry remains.
    QVERIFY(!state.setValue(QStringLiteral("theme"), QStringLiteral("dark")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(state.entries().size(), 1);
}

void StartupTest::keychainFallsBackToAPrivateFile()
{
    // The temporary folder is removed when dir goes out of scope.
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/kc-XXXXXX"));
    // The "nested" folder does not exist yet, so writing the fallback file must create it.
    const QString file = dir.filePath(QStringLiteral("nested/.tw-clerk-session.json"));
    FakeKeychain keychain(file, false);
    // Neither the service nor the file holds anything, and that is an empty value rather than an
    // error.
    QVERIFY(!await(keychain.read()).value().has_value()); // nothing anywhere: no failure
    QVERIFY(await(keychain.write(QStringLiteral("{\"__clerk_client\":\"s\"}"))).ok());
    struct stat info { };
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
    // Only the owner may read and write the file.
    QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(
        await(keychain.read()).value().value_or(QString()), QStringLiteral("{\"__clerk_client\":\"s\"}"));
}

void StartupTest::keychainItemReplacesTheFile()
{
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/kc-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral(".tw-clerk-session.json"));
    // writeFile is static and writes the fallback file with no keychain involved.
    QVERIFY(host::Keychain::writeFile(file, QStringLiteral("from-file")).ok());
    FakeKeychain keychain(file, true);
    // No item yet: the file is read instead.
    QCOMPARE(await(keychain.read()).value().value_or(QString()), QStringLiteral("from-file"));
    // Once the item is written, the file goes and the item is what is read.
    QVERIFY(await(keychain.write(QStringLiteral("from-keychain"))).ok());
    QVERIFY(!QFile::exists(file));
    QCOMPARE(await(keychain.read()).value().value_or(QString()), QStringLiteral("from-keychain"));
}

void StartupTest::sessionSaveSkipsEmptyAndNeverBlanksTheCopy()
{
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/kc-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral(".tw-clerk-session.json"));
    FakeKeychain keychain(file, false);
    cloud::IdentityState state;
    cloud::SessionPersistence session(state, keychain);

    state.setValue(QStringLiteral("__clerk_client"), QStringLiteral("{\"sessionToken\":\"t\"}"));
    state.setValue(QStringLiteral("__clerk_blank"), QString());
    // The entry with a blank value is left out of what is saved, so the file holds one key.
    QVERIFY(await(session.save()).ok());
    const QJsonObject saved = QJsonDocument::fromJson(readAll(file).toUtf8()).object();
    QCOMPARE(saved.keys(), QStringList { QStringLiteral("__clerk_client") });
    QCOMPARE(
        saved.value(QStringLiteral("__clerk_client")).toString(), QStringLiteral("{\"sessionToken\":\"t\"}"));

    // With no entry left that has a value, nothing is written and the copy keeps its content.
    const QString before = readAll(file);
    // After the removal no entry has a value, so save succeeds without calling writeSecret.
    state.remove(QStringLiteral("__clerk_client"));
    const int writes = keychain.writes;
    QVERIFY(await(session.save()).ok());
    QCOMPARE(keychain.writes, writes);
    QCOMPARE(readAll(file), before);
}

void StartupTest::sessionSavedAfterEveryChange()
{
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/kc-XXXXXX"));
    FakeKeychain keychain(dir.filePath(QStringLiteral("s.json")), true);
    cloud::IdentityState state;
    cloud::SessionPersistence session(state, keychain);
    state.setValue(QStringLiteral("__clerk_a"), QStringLiteral("1"));
    // Setting a value before start does not trigger a write.
    QCOMPARE(keychain.writes, 0); // not before saving has started
    session.start(nullptr);
    state.setValue(QStringLiteral("__clerk_a"), QStringLiteral("2"));
    // Polled because saving after a change may finish after setValue returns; the stored JSON
    // holds only the latest value.
    QTRY_COMPARE(keychain.item.value_or(QString()), QStringLiteral("{\"__clerk_a\":\"2\"}"));
}

void StartupTest::sessionRestore_data()
{
    QTest::addColumn<QString>("saved"); // the file's content; null: no file
    QTest::addColumn<int>("restored");
    QTest::addColumn<QString>("log");
    QTest::newRow("text entries only, clerk keys only")
        << R"({"__clerk_client":"{}","__clerk_count":3,"theme":"dark","__clerk_x":"y"})" << 2
        << "[tw] clerk session restored (2 keys)";
    // A null string means no file is written, and restoring then logs nothing.
    QTest::newRow("nothing saved logs nothing") << QString() << 0 << QString();
    QTest::newRow("not JSON") << "{broken" << 0 << "[tw] clerk session restore failed: *";
    QTest::newRow("not an object") << "[1,2]" << 0 << "[tw] clerk session restore failed: not a JSON object";
}

void StartupTest::sessionRestore()
{
    QFETCH(QString, saved);
    QFETCH(int, restored);
    QFETCH(QString, log);
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/kc-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("s.json"));
    if (!saved.isNull())
        QVERIFY(host::Keychain::writeFile(file, saved).ok());
    FakeKeychain keychain(file, false);
    cloud::IdentityState state;
    cloud::SessionPersistence session(state, keychain);
    if (!log.isEmpty())
        QTest::ignoreMessage(log.contains(QLatin1String("failed")) ? QtWarningMsg : QtInfoMsg,
            // Literal text but for "*"; a wildcard would read "[tw]" as a set.
            QRegularExpression(
                QRegularExpression::escape(log).replace(QStringLiteral("\\*"), QStringLiteral(".*"))));
    // Any warning that mentions "sessionToken" fails the test, so restore logging must not echo
    // session content.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("sessionToken")));
    QCOMPARE(await(session.restore()), restored);
    QCOMPARE(state.entries().size(), restored);
    QVERIFY(!state.contains(QStringLiteral("theme")));
}

void StartupTest::nameFormRules_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("canSubmit");
    QTest::newRow("blank") << "" << false;
    QTest::newRow("spaces") << "   " << false;
    QTest::newRow("a name") << " Ada " << true;
}

void StartupTest::nameFormRules()
{
    QFETCH(QString, first);
    QFETCH(bool, canSubmit);
    cloud::IdentityState state;
    model::Clock clock;
    // The client is only constructed; the name form's rules are checked without any call reaching
    // it.
    cloud::IdentityClient identity(state, QStringLiteral("http://localhost:1"), QString(), clock);
    frame::NameViewModel model(identity);
    model.setFirstName(first);
    QCOMPARE(model.canSubmit(), canSubmit);
}

void StartupTest::inviteCodeIsUpperCasedAndFormsValidated()
{
    host::Preferences preferences;
    host::FileService files;
    stores::VaultStore vault(preferences);
    stores::WorkspaceStore workspaces(preferences);
    cloud::BackendClient backend(QStringLiteral("http://127.0.0.1:1"));
    model::Clock clock;
    frame::WorkspaceOnboardingViewModel model(backend, vault, workspaces, files, clock);
    // Letters are upper-cased and the "…" is kept: "01hxz…ab" becomes "01HXZ…AB".
    model.setCode(QStringLiteral("01hxz…ab"));
    QCOMPARE(model.code(), QStringLiteral("01HXZ…AB"));
    QVERIFY(model.canJoin());
    // A blank code cannot be joined. The name is still empty at this point, so creating is also
    // refused.
    model.setCode(QStringLiteral("  "));
    QVERIFY(!model.canJoin());
    QVERIFY(!model.canCreate());
    model.setName(QStringLiteral("  "));
    QVERIFY(!model.canCreate());
    model.setName(QStringLiteral("Acme"));
    QVERIFY(model.canCreate());
    // showJoin switches the view to "join", and back returns it to "choose".
    model.showJoin();
    QCOMPARE(model.view(), QStringLiteral("join"));
    model.back();
    QCOMPARE(model.view(), QStringLiteral("choose"));
}

void StartupTest::vaultPathRules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("resolved");
    QTest::addColumn<bool>("canCreate");
    // The expected tilde expansions are built from HostPaths::homeFolder, the same home folder the
    // view model resolves against.
    const QString home = host::HostPaths::homeFolder();
    QTest::newRow("absolute, trimmed") << "  /tmp/v  "
                                       << "/tmp/v" << true;
    QTest::newRow("tilde") << "~/Documents/Tarnwick" << home + "/Documents/Tarnwick" << true;
    QTest::newRow("tilde alone") << "~" << home << true;
    // Spaces alone resolve to an empty path, which cannot be created.
    QTest::newRow("blank") << "   "
                           << "" << false;
}

void StartupTest::vaultPathRules()
{
    QFETCH(QString, typed);
    QFETCH(QString, resolved);
    QFETCH(bool, canCreate);
    host::Preferences preferences;
    host::FileService files;
    stores::VaultStore vault(preferences);
    frame::VaultSetupViewModel model(vault, files);
    // A new model starts with a non-empty default path, before anything is typed.
    QVERIFY(!model.path().isEmpty()); // starts at the default vault path
    model.setPath(typed);
    QCOMPARE(frame::VaultSetupViewModel::resolvePath(typed), resolved);
    QCOMPARE(model.canCreate(), canCreate);
    // No row types an empty string, so the label is always the typed text as it stands, untrimmed;
    // "  /tmp/v  " keeps its spaces.
    QCOMPARE(model.pathLabel(), typed.isEmpty() ? QStringLiteral("…") : typed);
}

void StartupTest::callErrorText_data()
{
    QTest::addColumn<QString>("failure"); // "api", "transport" or "parse"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    const QString fallback = QStringLiteral("Failed to create workspace");
    // A message from the backend is shown as it is.
    QTest::newRow("the backend's message") << "api"
                                           << "Name taken"
                                           << "Name taken";
    QTest::newRow("the backend said nothing") << "api"
                                              << "" << fallback;
    // A transport failure always shows the fixed connection text, whatever its own message says.
    QTest::newRow("no answer at all") << "transport"
                                      << "Connection refused"
                                      << "Could not reach the server. Check your connection and try again.";
    // A parse failure shows the caller's fallback text, not the parser's message.
    QTest::newRow("an unreadable answer") << "parse"
                                          << "not JSON" << fallback;
}

void StartupTest::callErrorText()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // An API failure is built directly from an ApiError with status 409; the other two kinds come
    // from named constructors.
    const cloud::CallError error = failure == QLatin1String("api")
        ? cloud::CallError(cloud::ApiError { message, 409 })
        : failure == QLatin1String("transport") ? cloud::CallError::transport(message)
                                                : cloud::CallError::parse(message);
    QCOMPARE(frame::callErrorText(error, QStringLiteral("Failed to create workspace")), shown);
}

// A core application is enough, because nothing here needs a window.
QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
