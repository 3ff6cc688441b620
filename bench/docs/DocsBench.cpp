// The docs library and the document page over 5,000 documents in a workspace's Docs folder
// (offscreen): the library's cards on screen, a search keystroke to updated cards, opening a
// document to an editable editor, its backlinks arriving, and the longest time the interface
// thread went without running a timer meanwhile. Prints the median and range over N rounds and
// the load average before and after. Run it with tools/with-temp-home.sh.
#include "QmlItems.h"
#include "StoreFixture.h"

#include "docs/library/DocLibraryModel.h"
#include "docs/page/DocPageModel.h"
#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"
#include "vault/DocumentText.h"
#include "vault/NoteFile.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_PagePlugin)

using namespace tw;

namespace {

constexpr int kDocs = 5000;

const char *windowQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores
Window {
    id: window
    required property Stores stores
    required property string source
    required property var params
    width: 1200; height: 800
    visible: true
    color: Theme.background
    // As the main layout's page area: a flickable whose content is the page at its full height.
    Flickable {
        id: area
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, page.implicitHeight)
        Loader {
            id: page
            width: area.width
            height: implicitHeight
            Component.onCompleted: setSource(window.source, { "stores": window.stores, "params": window.params })
        }
    }
}
)";

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).section(QLatin1Char(' '), 0, 2) : "?";
}

void report(const char *what, QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::printf("%-58s median %8.1f ms  min %8.1f  max %8.1f  n=%lld\n", what, samples.at(samples.size() / 2),
        samples.first(), samples.last(), static_cast<long long>(samples.size()));
}

qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The longest gap between two runs of a 1 ms timer on the interface thread: how long it was
// blocked at most while the watched work ran. With tracing on it also keeps every gap of 4 ms or
// more and named moments of the work, to print which step blocked for how long.
class StallWatch {
public:
    StallWatch()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            m_longest = std::max(m_longest, now - m_last);
            m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
            if (m_tracing && now - m_last >= 4'000'000)
                m_events.append({ m_last / 1e6,
                    QStringLiteral("blocked %1 ms (%2 ms CPU)")
                        .arg((now - m_last) / 1e6, 0, 'f', 1)
                        .arg((cpu - m_lastCpu) / 1e6, 0, 'f', 1) });
            m_last = now;
            m_lastCpu = cpu;
        });
    }
    void setTracing(bool on) { m_tracing = on; }
    void start()
    {
        m_longest = 0;
        m_longestCpu = 0;
        m_events.clear();
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpuNs();
        m_timer.start();
    }
    // The most CPU time the interface thread spent between two runs of the timer in the last
    // watch: the longest stall of its own making, without the time other processes of a loaded
    // machine held the core.
    double longestCpu() const { return m_longestCpu / 1e6; }
    // A named moment of the watched work (traced only).
    void mark(const QString &what)
    {
        if (m_tracing)
            m_events.append({ m_clock.nsecsElapsed() / 1e6, what });
    }
    double stop()
    {
        m_timer.stop();
        if (m_tracing) {
            std::sort(m_events.begin(), m_events.end(),
                [](const auto &a, const auto &b) { return a.first < b.first; });
            for (const auto &[at, what] : m_events)
                std::printf("    %8.1f ms  %s\n", at, qPrintable(what));
        }
        return m_longest / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestCpu = 0;
    bool m_tracing = false;
    QList<std::pair<double, QString>> m_events;
};

// 5,000 notes of about 1 KB; every 50th links to "Plan 0", the document opened below.
void fill(test::StoreFixture &f)
{
    model::Workspace ws;
    ws.id = "ws-1";
    ws.name = "Acme";
    f.stores->workspaces().setWorkspaces({ ws });
    f.stores->workspaces().setActiveWorkspace(ws);
    const QString folder = f.vaultPath + "/acme/Docs";
    QDir().mkpath(folder);
    const QStringList words { "budget", "ovens", "bakery", "roadmap", "hiring", "pricing", "flour",
        "summer" };
    QList<model::VaultDoc> rows;
    const qint64 base = f.clock.nowMs() - qint64(kDocs) * 60'000;
    for (int i = 0; i < kDocs; ++i) {
        QString body = QStringLiteral("# Plan %1\n\n").arg(i);
        for (int w = 0; w < 20; ++w)
            body += words.at((i + w) % words.size()) + QStringLiteral(" notes about week %1. ").arg(w);
        if (i % 50 == 1)
            body += QStringLiteral("\n\nSee [[Plan 0]].");
        const vault::FrontMatter header { { "title", QStringLiteral("Plan %1").arg(i) },
            { "scope", "workspace" } };
        const QString path = QStringLiteral("%1/plan-%2.md").arg(folder).arg(i);
        const QString text = vault::noteText(body, header, base + i * 60'000);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text.toUtf8());
        const auto written = vault::readFrontMatter(text);
        rows.append({ path, "ws-1", std::nullopt, written.value("title"), vault::documentPreview(body), {},
            written.value("updatedAt"), written.value("createdAt"), body });
    }
    f.stores->index().upsertDocs(rows);
    f.settle();
}

std::unique_ptr<QQuickWindow> show(
    QQmlEngine &engine, stores::Stores &stores, const QString &source, const QVariantMap &params)
{
    QQmlComponent component(&engine);
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/bench/DocsWindow.qml")));
    QObject *made = component.createWithInitialProperties(
        { { "stores", QVariant::fromValue(&stores) }, { "source", source }, { "params", params } });
    if (!made)
        qFatal("%s", qPrintable(component.errorString()));
    auto window = std::unique_ptr<QQuickWindow>(qobject_cast<QQuickWindow *>(made));
    // As the application's engine does: what pages make asynchronously is made between frames.
    engine.setIncubationController(window->incubationController());
    return window;
}

// Waits for `condition` in a running event loop, checking it every millisecond; a benchmark that
// cannot reach its state says so and stops. Not QTest::qWaitFor: that sleeps 10 ms between
// rounds of events, which the stall probe would count as the interface thread being blocked.
void await(const std::function<bool()> &condition, const char *what)
{
    if (condition())
        return;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    bool timedOut = false;
    QTimer::singleShot(60000, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    poll.start(1);
    loop.exec();
    if (timedOut)
        qFatal("timed out waiting for %s", what);
}

// Runs the event loop for `ms` (as above, without sleeping in between).
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void nextFrame(QQuickWindow *window)
{
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    window->update();
    frames.wait(2000);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    // "trace" after the rounds prints, per round, every stall of 4 ms or more among the steps.
    const bool tracing = argc > 2 && qstrcmp(argv[2], "trace") == 0;
    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    test::StoreFixture f(true, QDateTime(QDate(2026, 12, 16), QTime(10, 0)).toMSecsSinceEpoch());
    QElapsedTimer setup;
    setup.start();
    fill(f);
    std::printf("5,000 documents written and indexed in %.1f s\n", setup.elapsed() / 1e3);

    host::Preferences prefs;
    host::SystemAppearance appearance;
    ui::Theme theme(&prefs, &appearance);
    QQmlEngine engine;
    ui::installUi(engine, &theme);
    StallWatch stalls;
    stalls.setTracing(tracing);

    QList<double> library, libraryStall, libraryCpu, keystroke, keystrokeStall, keystrokeCpu, editable,
        backlinks, openStall, openCpu;
    const QString docs = f.vaultPath + "/acme/Docs";
    for (int round = 0; round < rounds; ++round) {
        // The library: window made → every card listed and a frame drawn.
        QElapsedTimer timer;
        if (tracing)
            std::printf("library, round %d:\n", round + 1);
        stalls.start();
        timer.start();
        auto window = show(engine, *f.stores, "qrc:/Tarnwick/Docs/Library/DocsPage.qml", {});
        stalls.mark("window made");
        if (tracing)
            QObject::connect(window.get(), &QQuickWindow::frameSwapped, [&] { stalls.mark("frame"); });
        QQuickItem *page = nullptr;
        docs::DocLibraryModel *model = nullptr;
        QMetaObject::Connection traced;
        await(
            [&] {
                page = findItem(window->contentItem(), "docsPage");
                model = page ? page->property("model").value<docs::DocLibraryModel *>() : nullptr;
                if (model && tracing && !traced)
                    traced = QObject::connect(model, &QAbstractItemModel::rowsInserted,
                        [&] { stalls.mark(QStringLiteral("cards: %1").arg(model->rowCount())); });
                return model && !model->isBusy() && model->rowCount() == kDocs;
            },
            "the library");
        QObject::disconnect(traced);
        stalls.mark("cards listed");
        nextFrame(window.get());
        library << timer.nsecsElapsed() / 1e6;
        libraryStall << stalls.stop();
        libraryCpu << stalls.longestCpu();

        // Search keystrokes: text set → cards updated and a frame drawn.
        for (const char *text : { "b", "bu", "bud", "budg", "ovens", "plan 12" }) {
            if (tracing)
                std::printf("search \"%s\":\n", text);
            stalls.start();
            timer.restart();
            model->setSearchText(QString::fromUtf8(text));
            await([&] { return !model->isBusy(); }, "a search");
            nextFrame(window.get());
            keystroke << timer.nsecsElapsed() / 1e6;
            keystrokeStall << stalls.stop();
            keystrokeCpu << stalls.longestCpu();
        }
        window.reset();

        // The document page: window made → editor there and loaded; backlinks listed.
        stalls.start();
        timer.restart();
        if (tracing)
            std::printf("document, round %d:\n", round + 1);
        stalls.mark("window being made");
        auto docWindow = show(engine, *f.stores, "qrc:/Tarnwick/Docs/Page/DocPage.qml",
            { { "filePath", docs + "/plan-0.md" } });
        stalls.mark("window made");
        if (tracing) {
            QObject::connect(
                docWindow.get(), &QQuickWindow::beforeSynchronizing, [&] { stalls.mark("frame begins"); });
            QObject::connect(docWindow.get(), &QQuickWindow::frameSwapped, [&] { stalls.mark("frame"); });
        }
        docs::DocPageModel *doc = nullptr;
        traced = {};
        await(
            [&] {
                QQuickItem *p = findItem(docWindow->contentItem(), "docPage");
                doc = p ? p->property("model").value<docs::DocPageModel *>() : nullptr;
                if (doc && tracing && !traced) {
                    traced = QObject::connect(doc, &docs::DocPageModel::stateChanged,
                        [&] { stalls.mark(doc->loaded() ? "document read" : "state"); });
                    QObject::connect(doc->backlinks(), &QAbstractItemModel::rowsInserted, [&] {
                        stalls.mark(QStringLiteral("backlinks: %1").arg(doc->backlinks()->rowCount()));
                    });
                    QObject::connect(doc->backlinks(), &QAbstractItemModel::modelReset, [&] {
                        stalls.mark(QStringLiteral("backlinks reset: %1").arg(doc->backlinks()->rowCount()));
                    });
                }
                return doc && doc->loaded() && findItem(docWindow->contentItem(), "docEditor");
            },
            "the document");
        stalls.mark("editor there");
        nextFrame(docWindow.get());
        stalls.mark("editable, frame");
        editable << timer.nsecsElapsed() / 1e6;
        await([&] { return doc->backlinks()->rowCount() == kDocs / 50; }, "the backlinks");
        backlinks << timer.nsecsElapsed() / 1e6;
        // Whatever the page still makes after its backlinks (the side panel) counts too.
        idle(300);
        openStall << stalls.stop();
        openCpu << stalls.longestCpu();
        docWindow.reset();
        f.settle();
    }
    report("library: window → 5,000 cards listed, frame", library);
    report("  longest interface-thread stall meanwhile", libraryStall);
    report("  the same, interface-thread CPU time in it", libraryCpu);
    report("search keystroke → cards updated, frame", keystroke);
    report("  longest interface-thread stall meanwhile", keystrokeStall);
    report("  the same, interface-thread CPU time in it", keystrokeCpu);
    report("document: window → editable editor, frame", editable);
    report("document: window → 100 backlinks listed", backlinks);
    report("  longest interface-thread stall meanwhile", openStall);
    report("  the same, interface-thread CPU time in it", openCpu);
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    return 0;
}
