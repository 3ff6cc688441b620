// The teammates page with 60 agents (ten per department) and 200 members, offscreen against the
// real server on loopback serving a catalog of those 60: from making the page to its first frame
// (lists drawn, the chart waiting for the catalog), and to the frame that shows the org chart
// once the page's own catalog request has answered. Median of 7.
// Run by hand: `QT_QPA_PLATFORM=offscreen build/bench/agents/bench_agents_page`.
#include "BenchVault.h"

#include "ServerProcess.h"
#include "agents/views/AgentServices.h"
#include "host/SystemAppearance.h"
#include "model/records/Workspace.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_AgentsPlugin)

using namespace tw;

namespace {

constexpr int kRounds = 7;
const char *departments[][2]
    = { { "Marketing", "blue" }, { "Operations", "orange" }, { "Finance", "emerald" }, { "Design", "violet" },
          { "Product", "rose" }, { "Business Analyst", "amber" } };
const char *roles[] = { "Director", "Manager", "Analyst", "Strategist", "Lead Manager", "Specialist",
    "Writer", "Coordinator", "Planner", "Associate" };

QJsonArray catalogOf60()
{
    QJsonArray agents;
    int n = 0;
    for (const auto &dept : departments)
        for (const char *role : roles) {
            ++n;
            QJsonArray skills;
            for (int s = 0; s < 4; ++s)
                skills.append(QJsonObject { { "id", QStringLiteral("skill-%1-%2").arg(n).arg(s) },
                    { "name", QStringLiteral("Skill %1").arg(s) }, { "description", "Does a thing well." },
                    { "inputSchema",
                        QJsonObject { { "topic",
                            QJsonObject {
                                { "label", "Topic" }, { "type", "text" }, { "required", true } } } } },
                    { "bcDeps", QJsonValue::Null } });
            agents.append(QJsonObject { { "id", QStringLiteral("agt_%1").arg(n) },
                { "slug", QStringLiteral("agent-%1").arg(n) },
                { "name", QStringLiteral("Agent Number%1").arg(n) },
                { "role",
                    QStringLiteral("%1 %2").arg(QString::fromLatin1(dept[0]), QString::fromLatin1(role)) },
                { "description", "An agent." }, { "areaName", dept[0] }, { "areaColor", dept[1] },
                { "skills", skills } });
        }
    return agents;
}

const char *windowQml = R"(
import QtQuick
import Tarnwick.Stores
import Tarnwick.Agents
Window {
    id: window
    required property Stores stores
    required property AgentServices services
    width: 1280; height: 900
    visible: true
    // The page fills the layout's page area and scrolls itself.
    Loader {
        id: host
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/Tarnwick/Agents/TeammatesPage.qml",
            { "stores": window.stores, "params": ({}) })
        onLoaded: item.agentServices = window.services
    }
}
)";

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir catalogDir;
    const QString catalogPath = catalogDir.path() + "/agents.json";
    QFile file(catalogPath);
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(catalogOf60()).toJson());
    file.close();
    ServerProcess server({ "--catalog", catalogPath });
    QString error;
    if (!server.start(&error))
        qFatal("server: %s", qPrintable(error));
    cloud::BackendClient backend(server.baseUrl());
    bench::signUp(backend, QStringLiteral("page@bench.test"), "sk-ant-api03-FAKEanthropic0123456789abcdEFGH");

    bench::Vault vault;
    stores::Stores &stores = *vault.stores;
    model::Workspace ws;
    ws.id = QStringLiteral("ws-1");
    ws.name = QStringLiteral("Bench");
    stores.workspaces().setWorkspaces({ ws });
    QList<model::WorkspaceMember> members;
    QList<model::WorkspaceUser> users;
    for (int i = 0; i < 200; ++i) {
        const QString id = QStringLiteral("user-%1").arg(i);
        members << model::WorkspaceMember { id, ws.id, model::WorkspaceRole::Member, QString() };
        users << model::makeWorkspaceUser(id, QStringLiteral("Person Number%1").arg(i), id + "@bench.test");
    }
    stores.workspaces().setMembers(members, users);
    const auto catalog = bench::wait(backend.agents().list());
    if (!catalog.ok() || catalog.value().size() != 60)
        qFatal("the catalog did not come back with 60 agents");
    stores.agents().setPublicAgents(catalog.value());
    QList<model::Agent> agentEntries;
    for (const auto &c : catalog.value()) {
        QStringList skills;
        for (const auto &s : c.skills)
            skills << s.name;
        agentEntries << model::Agent { c.slug, c.name, c.role, c.description, model::avatarInitials(c.name),
            model::AgentStatus::Idle, skills, std::nullopt };
    }
    stores.agents().setAgents(agentEntries);

    host::Preferences prefs;
    host::SystemAppearance appearance;
    ui::Theme theme(&prefs, &appearance);
    QQmlEngine engine;
    ui::installUi(engine, &theme);
    agents::AgentServices services(backend, nullptr);

    QList<double> firstFrame, chartFrame, firstCpu, chartCpu;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = bench::threadCpuMs();
        QQmlComponent component(&engine);
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/bench/TeammatesWindow.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(
            component.createWithInitialProperties({ { "stores", QVariant::fromValue(&stores) },
                { "services", QVariant::fromValue(&services) } })));
        if (!window)
            qFatal("%s", qPrintable(component.errorString()));
        bool swapped = false;
        QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [&] { swapped = true; });
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        firstFrame << double(clock.nsecsElapsed()) / 1e6;
        firstCpu << bench::threadCpuMs() - cpu0;
        // The chart's cells appear once the page's catalog request has answered.
        const auto chartShown = [&] {
            QQuickItem *root = window->contentItem();
            std::function<bool(QQuickItem *)> find = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("orgCell-agent-4"))
                    return true;
                for (QQuickItem *child : item->childItems())
                    if (find(child))
                        return true;
                return false;
            };
            return find(root);
        };
        while (!chartShown())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        swapped = false;
        window->update();
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        chartFrame << double(clock.nsecsElapsed()) / 1e6;
        chartCpu << bench::threadCpuMs() - cpu0;
    }
    const auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    };
    std::printf(
        "teammates page, 60 agents, 200 members, median of %d: first frame %.1f ms wall (%.1f ms CPU), "
        "frame with the org chart %.1f ms wall (min %.1f, max %.1f; %.1f ms CPU); load average %.2f\n",
        kRounds, median(firstFrame), median(firstCpu), median(chartFrame),
        *std::min_element(chartFrame.begin(), chartFrame.end()),
        *std::max_element(chartFrame.begin(), chartFrame.end()), median(chartCpu), bench::loadAverage());
    return 0;
}
