// Voice input in its two dialogs, offscreen over real stores and a vault, with a fake microphone
// and transcription: a spoken request fills the new-task dialog, a spoken description the project
// dialog; failures show in place and clear as the user types; closing while recording sends
// nothing and lets go of the microphone.
#include "FakeVoice.h"
#include "QmlItems.h"
#include "StoreFixture.h"

#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "work/tasks/NewTaskDialogModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_FlowsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_ProjectsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Cloud_VoicePlugin)

using namespace tw;
using namespace tw::test;

namespace {

const char *windowQml = R"(
import QtQuick
import Tarnwick.Stores
import Tarnwick.Cloud.Voice
import Tarnwick.Work.Tasks
import Tarnwick.Work.Projects

Window {
    id: window
    required property NewTaskDialogModel form
    required property Stores stores
    required property VoiceServices voice
    width: 900; height: 760
    visible: true
    property alias taskDialog: taskDialog
    property alias projectDialog: projectDialog
    NewTaskDialog { id: taskDialog; form: window.form; voiceServices: window.voice }
    ProjectDialog { id: projectDialog; stores: window.stores; voiceServices: window.voice }
}
)";

const QString novaRequest = QStringLiteral("Can you ask Nova to draft the launch email for the Website "
                                           "relaunch project using the copywriting skill");

} // namespace

class tst_VoiceDialogs : public QObject {
    Q_OBJECT

private:
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<tasks::NewTaskDialogModel> m_form;
    Microphone m_mic;
    Transcriber m_transcriber;
    std::unique_ptr<cloud::voice::VoiceServices> m_voice;
    std::unique_ptr<QQuickWindow> m_window;

    QQuickItem *item(const QString &name) { return findVisibleItem(m_window->contentItem(), name); }
    QString textOf(const QString &name)
    {
        return item(name) ? item(name)->property("text").toString() : QString();
    }
    QObject *dialog(const char *name) { return m_window->property(name).value<QObject *>(); }
    bool shown(const char *name) { return dialog(name)->property("visible").toBool(); }

    void openTaskDialog(const QVariantMap &presets)
    {
        QMetaObject::invokeMethod(dialog("taskDialog"), "openWith", Q_ARG(QVariant, presets));
    }

    // The microphone button of the dialog that is open (the other one's is hidden with it).
    bool clickVoice()
    {
        QQuickItem *button = item("voiceButton");
        if (!button)
            return false;
        // Layouts place their items while polishing, which a rendered frame has behind it.
        QSignalSpy frames(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        if (!QTest::qWaitFor([&] { return frames.count() > 0; }))
            return false;
        return clickItem(m_window.get(), button);
    }

    // Pictures of the dialog shown, in both themes, for review by eye.
    void screenshot(const QString &name)
    {
        QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
        for (const QString &theme : { QStringLiteral("dark"), QStringLiteral("light") }) {
            m_theme->setPreference(theme);
            QVERIFY(
                m_window->grabWindow().save(QStringLiteral(TW_SCREENSHOT_DIR "/%1-%2.png").arg(name, theme)));
        }
    }

    // Records a moment of sound and stops: the recording goes to the transcriber. `shots` names
    // the pictures taken while recording and while transcribing.
    void speak(const QString &shots = {})
    {
        QVERIFY(clickVoice());
        QVERIFY(m_mic.open);
        QVERIFY(item("voiceBars"));
        m_mic.current->hear(steadySamples(6400, 512));
        // Five bars drawn from the recorder's heights; the middle one capped at 12 pixels.
        QList<qreal> heights;
        for (QQuickItem *child : item("voiceBars")->childItems()) {
            if (child->width() > 0) // the repeater itself has no size
                heights << child->height();
        }
        QCOMPARE(heights.size(), 5);
        QCOMPARE(heights.at(2), 12.0);
        if (!shots.isEmpty())
            screenshot(shots + "-recording");
        QVERIFY(clickVoice());
        QVERIFY(!m_mic.open);
        QTRY_COMPARE(m_transcriber.requests.size(), 1);
        QCOMPARE(m_transcriber.requests[0].mediaType, QStringLiteral("audio/ogg;codecs=opus"));
        QVERIFY(!item("voiceButton")->isEnabled()); // while the recording is transcribed
        if (!shots.isEmpty())
            screenshot(shots + "-processing");
    }

private slots:
    void initTestCase()
    {
        m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
        m_engine = std::make_unique<QQmlEngine>();
        ui::installUi(*m_engine, m_theme.get());
    }

    void init()
    {
        // Wednesday 16 December 2026, 10:00 local time.
        m_fixture = std::make_unique<StoreFixture>(
            true, QDateTime(QDate(2026, 12, 16), QTime(10, 0)).toMSecsSinceEpoch());
        Stores &stores = *m_fixture->stores;
        model::Workspace ws;
        ws.id = "ws-1";
        ws.name = "Acme";
        stores.workspaces().setWorkspaces({ ws });
        stores.workspaces().setMembers(
            { { "u-me", "ws-1", model::WorkspaceRole::fromText("owner"), {} },
                { "u-sam", "ws-1", model::WorkspaceRole::fromText("member"), {} } },
            { { "u-me", "Robin Vale", "robin@acme.test", {} }, { "u-sam", "Sam Lee", "sam@acme.test", {} } });
        model::Area marketing;
        marketing.id = "area-mkt";
        marketing.workspaceId = "ws-1";
        marketing.name = "Marketing";
        stores.projects().setAreas({ marketing });
        model::Project other;
        other.id = "proj-0";
        other.workspaceId = "ws-1";
        other.name = "Hiring";
        model::Project web;
        web.id = "proj-1";
        web.workspaceId = "ws-1";
        web.name = "Website relaunch";
        stores.projects().setProjects({ other, web });
        model::FlowRun webRun;
        webRun.id = "run-web";
        webRun.projectId = "proj-1";
        webRun.templateId = "tmpl-1";
        webRun.name = "Sprint 1";
        model::FlowRun hiringRun = webRun;
        hiringRun.id = "run-hire";
        hiringRun.projectId = "proj-0";
        hiringRun.name = "Round 1";
        stores.runs().setRuns({ webRun, hiringRun });
        model::Agent nova;
        nova.id = "nova";
        nova.name = "Nova";
        nova.role = "Content Writer";
        stores.agents().setAgents({ nova });
        model::CatalogAgent catalog;
        catalog.id = "backend-nova";
        catalog.slug = "nova";
        catalog.name = "Nova";
        catalog.role = "Content Writer";
        catalog.skills = { { "copywriting", "Copywriting", "Writes copy", {}, {} } };
        stores.agents().setPublicAgents({ catalog });

        m_mic = Microphone();
        m_mic.recording = QByteArray(6000, 'o');
        m_transcriber = Transcriber();
        m_voice = fakeVoiceServices(m_mic, m_transcriber);
        m_form = std::make_unique<tasks::NewTaskDialogModel>();
        m_form->setStores(&stores);
        m_form->setUserId("u-me");
        QQmlComponent component(m_engine.get());
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/VoiceWindow.qml")));
        QObject *created = component.createWithInitialProperties(
            { { "form", QVariant::fromValue(m_form.get()) }, { "stores", QVariant::fromValue(&stores) },
                { "voice", QVariant::fromValue(m_voice.get()) } });
        QVERIFY2(created, qPrintable(component.errorString()));
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        m_form.reset();
        m_voice.reset();
        m_fixture.reset();
    }

    // A spoken request becomes the draft: its title, the run of the project it names, the agent
    // and its skill; a personal draft becomes a flow task; the title field has the focus again.
    void newTaskFromSpeech()
    {
        openTaskDialog({ { "defaultDestination", "personal" } });
        QTRY_VERIFY(item("newTaskTitle") && item("newTaskTitle")->hasActiveFocus());
        typeText(m_window.get(), "something");
        QCOMPARE(textOf("newTaskFlow"), "Personal");

        speak("new-task-voice");
        m_transcriber.answer(QStringLiteral("  ") + novaRequest + QStringLiteral("\n"));

        QTRY_COMPARE(textOf("newTaskTitle"), "Draft the launch email");
        QCOMPARE(textOf("newTaskFlow"), "Website relaunch / Sprint 1");
        QCOMPARE(textOf("newTaskAssignee"), "Nova");
        QCOMPARE(m_form->skillLabel(), "Copywriting");
        QVERIFY(item("voiceButton")->isEnabled());
        QVERIFY(item("newTaskHint"));
        QTRY_VERIFY(item("newTaskTitle")->hasActiveFocus());

        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(!shown("taskDialog"));
        const auto &tasks = m_fixture->stores->tasks().tasks();
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks[0].title, "Draft the launch email");
        QCOMPARE(tasks[0].workflowRunId, "run-web");
        QCOMPARE(tasks[0].assigneeType, model::AssigneeKind::Agent);
        QCOMPARE(tasks[0].assigneeId, "nova");
        QCOMPARE(tasks[0].skillId, "copywriting");
        QVERIFY(m_fixture->settle());
    }

    // A failure takes the footer hint's place until the user types in the title.
    void newTaskErrorInTheFooter()
    {
        openTaskDialog({ { "defaultRunId", "run-web" } });
        QTRY_VERIFY(item("newTaskTitle") && item("newTaskTitle")->hasActiveFocus());
        speak();
        m_transcriber.answer(cloud::ApiError { "No OpenAI key saved", 400 });

        QTRY_COMPARE(textOf("newTaskVoiceError"), "Transcription failed: No OpenAI key saved");
        QVERIFY(!item("newTaskHint"));
        screenshot("new-task-voice-error");
        item("newTaskTitle")->forceActiveFocus();
        typeText(m_window.get(), "a");
        QTRY_VERIFY(item("newTaskHint"));
        QVERIFY(!item("newTaskVoiceError"));
        QCOMPARE(textOf("newTaskTitle"), "a");
    }

    // Closing either dialog mid-recording sends nothing and turns the microphone off.
    void closingWhileRecording_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("new task") << "taskDialog";
        QTest::newRow("project") << "projectDialog";
    }

    void closingWhileRecording()
    {
        QFETCH(QString, which);
        const QByteArray name = which.toLatin1();
        if (which == "taskDialog")
            openTaskDialog({});
        else
            QMetaObject::invokeMethod(dialog(name), "openFor", Q_ARG(QString, QString()));
        QTRY_VERIFY(shown(name));
        QVERIFY(clickVoice());
        QVERIFY(m_mic.open);
        QMetaObject::invokeMethod(dialog(name), "close");
        QTRY_VERIFY(!shown(name));
        QVERIFY(!m_mic.open);
        QCOMPARE(m_transcriber.requests.size(), 0);
    }

    // A spoken description fills the project dialog's fields, the owner included, and the project
    // is saved with them; a failure shows under the title.
    void projectFromSpeech()
    {
        QMetaObject::invokeMethod(dialog("projectDialog"), "openFor", Q_ARG(QString, QString()));
        QTRY_VERIFY(item("projectName") && item("projectName")->hasActiveFocus());
        typeText(m_window.get(), "Placeholder");

        speak();
        m_transcriber.answer(QStringLiteral("Create a project called Website refresh for marketing starting "
                                            "next monday and due by q3, owned by Sam"));
        QTRY_COMPARE(textOf("projectName"), "Website refresh");
        QCOMPARE(dialog("projectDialog")->property("areaIds").toStringList(), QStringList { "area-mkt" });
        QVERIFY(clickItem(m_window.get(), item("saveProject")));
        QTRY_VERIFY(!shown("projectDialog"));

        const model::Project *saved = nullptr;
        for (const model::Project &project : m_fixture->stores->projects().projects()) {
            if (project.name == "Website refresh")
                saved = &project;
        }
        QVERIFY(saved);
        QCOMPARE(saved->owner, "Sam Lee");
        QCOMPARE(saved->startDate, "2026-12-21");
        QCOMPARE(saved->dueDate, "2026-09-30");
        QCOMPARE(saved->areaIds, QStringList { "area-mkt" });
        QVERIFY(m_fixture->settle());

        // The next time, the transcription fails: the message shows under the title, the fields
        // stay, and typing in the name clears it.
        m_transcriber = Transcriber();
        QMetaObject::invokeMethod(dialog("projectDialog"), "openFor", Q_ARG(QString, QString()));
        QTRY_VERIFY(item("projectName") && item("projectName")->hasActiveFocus());
        typeText(m_window.get(), "Kept");
        speak();
        m_transcriber.answer(cloud::CallError::transport("Connection refused"));
        QTRY_COMPARE(textOf("projectVoiceError"), "Transcription failed: Connection refused");
        screenshot("project-voice-error");
        QCOMPARE(textOf("projectName"), "Kept");
        typeText(m_window.get(), "!");
        QTRY_VERIFY(!item("projectVoiceError"));
    }
};

QTEST_MAIN(tst_VoiceDialogs)
#include "tst_VoiceDialogs.moc"
