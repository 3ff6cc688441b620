// The settings page offscreen, driven by objectName with clicks and keys against a real
// tarnwick-server: the texts and rules of the sync panel's three faces, enabling and unlocking
// sync, "Sync Now" with its progress, locking, the theme buttons, and the provider-key form.
// Screenshots of the panels in both themes go to TW_SHOT_DIR.
#include "ApiClient.h"
#include "QmlItems.h"
#include "ServerProcess.h"
#include "cloud/BackendClient.h"
#include "cloud/SyncState.h"
#include "cloud/settings/KeysPanelModel.h"
#include "cloud/settings/SettingsServices.h"
#include "cloud/settings/SyncPanelModel.h"
#include "cloud/sync/SyncEngine.h"
#include "host/FileService.h"
#include "host/Preferences.h"
#include "host/SqlService.h"
#include "host/SystemAppearance.h"
#include "model/records/Clock.h"
#include "model/stores/Stores.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "vault/VaultSession.h"

#include <QDir>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_SettingsPlugin)

Q_DECLARE_METATYPE(tw::cloud::SyncProgress)

using namespace tw;
using cloud::settings::SyncPanelModel;

namespace {

const char *windowQml = R"(
import QtQuick
import QtQuick.Window
import Tarnwick.Ui
import Tarnwick.Settings
Window {
    id: window
    required property var stores
    required property SettingsServices services
    width: 900
    height: 1300
    visible: true
    color: Theme.background
    SettingsPage {
        anchors.fill: parent
        stores: window.stores
        params: ({})
        services: window.services
    }
}
)";

QFuture<std::optional<QString>> ready(const QString &token)
{
    QPromise<std::optional<QString>> promise;
    promise.start();
    promise.addResult(std::optional<QString>(token));
    promise.finish();
    return promise.future();
}

} // namespace

class tst_SettingsPage : public QObject {
    Q_OBJECT

private slots:
    void sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(1023) << "1023 B";
        QTest::newRow("kibibytes") << qint64(1536) << "1.5 KB";
        QTest::newRow("mebibytes") << qint64(1024) * 1024 * 3 / 2 << "1.5 MB";
        QTest::newRow("just under a gibibyte") << qint64(1024) * 1024 * 1024 - 1 << "1024.0 MB";
        QTest::newRow("limit") << qint64(5368709120) << "5.00 GB";
    }
    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(SyncPanelModel::sizeText(bytes), text);
    }

    void statusTexts_data()
    {
        QTest::addColumn<cloud::SyncProgress>("progress");
        QTest::addColumn<QString>("text");
        cloud::SyncProgress done = cloud::SyncProgress::of(QStringLiteral("done"));
        done.uploadedCount = 3;
        done.downloadedCount = 1;
        cloud::SyncProgress conflicted = done;
        conflicted.conflicts = 2;
        QTest::newRow("scanning") << cloud::SyncProgress::of(QStringLiteral("scanning")) << "Scanning vault…";
        QTest::newRow("uploading") << cloud::SyncProgress::transfer(QStringLiteral("uploading"), 0, 4, "a.md")
                                   << "Uploading 1/4";
        QTest::newRow("downloading") << cloud::SyncProgress::transfer(QStringLiteral("downloading"), 2, 3,
            "b.md") << "Downloading 3/3";
        QTest::newRow("finalising") << cloud::SyncProgress::of(QStringLiteral("finalising")) << "Finalising…";
        QTest::newRow("done") << done << "Done — ↑3 ↓1";
        QTest::newRow("done with conflicts") << conflicted << "Done — ↑3 ↓1 · 2 conflicts kept as copies";
        QTest::newRow("error") << cloud::SyncProgress::error(QStringLiteral("boom")) << "Error: boom";
    }
    void statusTexts()
    {
        QFETCH(cloud::SyncProgress, progress);
        QFETCH(QString, text);
        QCOMPARE(SyncPanelModel::statusText(progress), text);
    }

    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_api = std::make_unique<ApiClient>(m_server.baseUrl());
        m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
        m_engine = std::make_unique<QQmlEngine>();
        ui::installUi(*m_engine, m_theme.get());
        QDir().mkpath(QStringLiteral(TW_SHOT_DIR));
    }

    void init()
    {
        m_preferences.remove(QStringLiteral("theme"));
        m_theme->setPreference(QStringLiteral("system"));
        const auto account = m_api->signUp(QStringLiteral("Sam"));
        m_token = QString::fromLatin1(account.accessToken);
        m_workspaceId = QString::fromStdString(m_api->createWorkspace(account, "Acme Corp"));
        m_vault = QDir::homePath() + QStringLiteral("/vault-")
            + QString::fromLatin1(QTest::currentTestFunction());
        QDir().mkpath(m_vault + QStringLiteral("/Acme Corp/Docs"));
        for (int i = 0; i < 3; ++i) {
            QFile note(m_vault + QStringLiteral("/Acme Corp/Docs/note-%1.md").arg(i));
            QVERIFY(note.open(QIODevice::WriteOnly));
            note.write("# Note\n");
        }

        m_backend = std::make_unique<cloud::BackendClient>(m_server.baseUrl());
        m_backend->setTokenProvider([this] { return ready(m_token); });
        m_state = std::make_unique<cloud::SyncState>();
        m_state->resetForWorkspace(m_workspaceId);
        m_syncEngine = std::make_unique<cloud::sync::SyncEngine>(*m_backend, m_files, *m_state, m_clock,
            cloud::sync::SyncEnvironment { [this] { return m_vault; }, [this] { return m_workspaceId; },
                [] { return QStringLiteral("Acme Corp"); }, [] { return QStringLiteral("sam"); },
                [this] { return ready(m_token); }, {} });
        m_syncPanel = std::make_unique<SyncPanelModel>(
            *m_syncEngine, *m_state, [] { return QStringLiteral("Acme Corp"); }, [] { return true; });
        m_keysPanel = std::make_unique<cloud::settings::KeysPanelModel>(*m_backend);
        m_signedOut = false;
        m_services = std::make_unique<cloud::settings::SettingsServices>(
            *m_syncPanel, *m_keysPanel, [this] { m_signedOut = true; });
        m_stores = std::make_unique<stores::Stores>(m_preferences, m_clock, m_session);

        QQmlComponent component(m_engine.get());
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/SettingsWindow.qml")));
        QObject *created = component.createWithInitialProperties(
            { { QStringLiteral("stores"), QVariant::fromValue(m_stores.get()) },
                { QStringLiteral("services"), QVariant::fromValue(m_services.get()) } });
        QVERIFY2(created, qPrintable(component.errorString()));
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        m_services.reset();
        m_keysPanel.reset();
        m_syncPanel.reset();
        m_syncEngine.reset();
        m_files.waitForIdle();
        m_state.reset();
        m_backend.reset();
        m_stores.reset();
    }

    // Enable: the passphrase rules, then set-up with the key derived and the fields cleared;
    // then "Sync Now" with its progress, Lock, and unlock with Enter.
    void enableSyncLockAndUnlock()
    {
        QVERIFY(visible("enablePanel"));
        QVERIFY(!item("enableButton")->isEnabled());
        shot("enable");

        // Seven characters plus surrounding spaces are refused.
        type("passphraseField", QStringLiteral("  seven77  "));
        type("confirmField", QStringLiteral("  seven77  "));
        QVERIFY(item("enableButton")->isEnabled());
        click("enableButton");
        QCOMPARE(m_syncPanel->error(), QStringLiteral("Passphrase must be at least 8 characters."));
        // Typing clears the error.
        type("confirmField", QStringLiteral("x"));
        QCOMPARE(m_syncPanel->error(), QString());

        clear("passphraseField");
        clear("confirmField");
        type("passphraseField", QStringLiteral("correct horse"));
        type("confirmField", QStringLiteral("correct hose"));
        click("enableButton");
        QCOMPARE(m_syncPanel->error(), QStringLiteral("Passphrases do not match."));

        clear("confirmField");
        type("confirmField", QStringLiteral("correct horse"));
        QTest::keyClick(m_window.get(), Qt::Key_Return); // Enter in the confirmation submits
        QTRY_COMPARE_WITH_TIMEOUT(m_syncPanel->mode(), QStringLiteral("active"), 20000);
        QVERIFY(m_state->configured());
        QCOMPARE(field("passphraseField"), QString());
        QCOMPARE(field("confirmField"), QString());

        // Sync Now: progress in the panel, then done.
        bool shotTaken = false;
        connect(m_state.get(), &cloud::SyncState::changed, this, [&] {
            if (!shotTaken && m_state->status().phase == QLatin1String("uploading")) {
                shotTaken = true;
                QCOMPARE(item("syncNowButton")->isEnabled(), false);
                QCOMPARE(m_syncPanel->syncButtonText(), QStringLiteral("Syncing…"));
                shot("active-uploading");
            }
        });
        click("syncNowButton");
        QTRY_COMPARE_WITH_TIMEOUT(m_syncPanel->statusText(), QStringLiteral("Done — ↑3 ↓0"), 20000);
        QVERIFY(shotTaken);
        QVERIFY(!m_syncPanel->lastSyncedText().isEmpty());
        QVERIFY(m_syncPanel->storageText().endsWith(QStringLiteral(" / 5.00 GB")));
        shot("active-done");

        click("lockButton");
        QVERIFY(visible("unlockPanel"));
        QVERIFY(!item("unlockButton")->isEnabled());
        shot("unlock");
        type("unlockField", QStringLiteral("correct horse"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_syncPanel->mode(), QStringLiteral("active"), 20000);
        QCOMPARE(field("unlockField"), QString());
    }

    // With no stored theme "System" is highlighted; a choice is stored and applied at once.
    void themeButtons()
    {
        QCOMPARE(m_theme->preference(), QStringLiteral("system"));
        QCOMPARE(item("theme-system")->property("variant").toString(), QStringLiteral("primary"));
        click("theme-dark");
        QVERIFY(m_theme->dark());
        QCOMPARE(m_preferences.value(QStringLiteral("theme")), QStringLiteral("dark"));
        QCOMPARE(item("theme-dark")->property("variant").toString(), QStringLiteral("primary"));
        QCOMPARE(item("theme-system")->property("variant").toString(), QStringLiteral("outline"));
        click("theme-light");
        QVERIFY(!m_theme->dark());
    }

    // Screenshots of the three faces of the sync panel in the dark theme.
    void darkShots()
    {
        m_theme->setPreference(QStringLiteral("dark"));
        shot("enable-dark");
        type("passphraseField", QStringLiteral("correct horse"));
        type("confirmField", QStringLiteral("correct horse"));
        click("enableButton");
        QTRY_COMPARE_WITH_TIMEOUT(m_syncPanel->mode(), QStringLiteral("active"), 20000);
        bool shotTaken = false;
        connect(m_state.get(), &cloud::SyncState::changed, this, [&] {
            if (!shotTaken && m_state->status().phase == QLatin1String("uploading")) {
                shotTaken = true;
                shot("active-uploading-dark");
            }
        });
        click("syncNowButton");
        QTRY_VERIFY_WITH_TIMEOUT(m_state->status().phase == QLatin1String("done"), 20000);
        shot("active-done-dark");
        click("lockButton");
        shot("unlock-dark");
    }

    // The key form: a blank key is refused without a request; a saved key closes the form,
    // shows the confirmation and appears in the list by fingerprint.
    void providerKeyForm()
    {
        QTRY_VERIFY(visible("noKeys"));
        click("addKeyButton");
        QVERIFY(visible("keyForm"));
        type("keyField", QStringLiteral("   "));
        click("saveKey");
        QCOMPARE(m_keysPanel->error(), QStringLiteral("Key is required."));
        clear("keyField");
        type("keyField", QStringLiteral("sk-ant-api03-abcdefghijklmnop"));
        click("saveKey");
        QTRY_COMPARE_WITH_TIMEOUT(m_keysPanel->success(), QStringLiteral("Key saved successfully."), 10000);
        QVERIFY(!visible("keyForm"));
        QTRY_COMPARE(m_keysPanel->rowCount(), 1);
        QCOMPARE(
            m_keysPanel->data(m_keysPanel->index(0), cloud::settings::KeysPanelModel::LabelRole).toString(),
            QStringLiteral("No label"));
        QCOMPARE(field("keyField"), QString());
        // Opening the form again clears the confirmation.
        click("addKeyButton");
        QCOMPARE(m_keysPanel->success(), QString());

        click("signOutButton");
        QVERIFY(m_signedOut);
    }

private:
    QQuickItem *item(const char *name) const
    {
        QQuickItem *found = findItem(m_window->contentItem(), QString::fromLatin1(name));
        if (!found)
            qWarning("no item %s", name);
        return found;
    }
    bool visible(const char *name) const
    {
        return findVisibleItem(m_window->contentItem(), QString::fromLatin1(name));
    }
    void click(const char *name) { QVERIFY2(clickItem(m_window.get(), item(name)), name); }
    void type(const char *name, const QString &text)
    {
        QQuickItem *field = item(name);
        QVERIFY(field);
        field->forceActiveFocus();
        typeText(m_window.get(), text);
    }
    void clear(const char *name) { QMetaObject::invokeMethod(item(name), "clear"); }
    QString field(const char *name) const { return item(name)->property("text").toString(); }
    void shot(const char *name)
    {
        QCoreApplication::processEvents();
        m_window->grabWindow().save(
            QStringLiteral(TW_SHOT_DIR) + u'/' + QLatin1String(name) + QStringLiteral(".png"));
    }

    ServerProcess m_server;
    std::unique_ptr<ApiClient> m_api;
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    host::SqlService m_sql;
    vault::VaultSession m_session { m_sql };
    model::Clock m_clock;
    host::FileService m_files;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    QString m_token;
    QString m_workspaceId;
    QString m_vault;
    std::unique_ptr<cloud::BackendClient> m_backend;
    std::unique_ptr<cloud::SyncState> m_state;
    std::unique_ptr<cloud::sync::SyncEngine> m_syncEngine;
    std::unique_ptr<SyncPanelModel> m_syncPanel;
    std::unique_ptr<cloud::settings::KeysPanelModel> m_keysPanel;
    std::unique_ptr<cloud::settings::SettingsServices> m_services;
    std::unique_ptr<stores::Stores> m_stores;
    bool m_signedOut = false;
    std::unique_ptr<QQuickWindow> m_window;
};

QTEST_MAIN(tst_SettingsPage)
#include "tst_SettingsPage.moc"
