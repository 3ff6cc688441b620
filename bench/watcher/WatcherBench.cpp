// Measures the vault watcher's two heavy moments, in one process with the real stores, index,
// file worker and folder watch:
//
//   bench_watcher [runs]   (default 3)
//
// 1. Start-up reconciliation of a vault with 20,000 documents, 500 projects (one run of 40
//    tasks each: 20,000 task files) and 20 flow templates, when nothing changed since the last
//    start. Each run: wall time from the call until the pass has finished and every job it
//    started (index and file work) has landed; the interface thread's CPU time in that span;
//    and the longest stretch the interface thread was busy without turning its event loop.
// 2. A burst: a second process (python3) writes 10,000 documents as fast as it can while the
//    watcher runs. Time from the script's exit (its last write) until all 10,000 are in the
//    index, and the interface thread's longest busy stretch meanwhile.
//
// The vault lives in a temporary folder in the home folder (the file scope) and is removed
// afterwards. The first reconciliation indexes the documents and is not counted.
#include "host/Preferences.h"
#include "host/SqlService.h"
#include "model/records/Clock.h"
#include "model/stores/Stores.h"
#include "vault/NoteFile.h"
#include "vault/ProjectFile.h"
#include "vault/VaultLayout.h"
#include "vault/VaultSession.h"
#include "vault/watcher/VaultReconciliation.h"
#include "vault/watcher/VaultWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace tw;

namespace {

constexpr int kDocs = 20000;
constexpr int kProjects = 500;
constexpr int kTasksPerRun = 40;
constexpr int kTemplates = 20;
constexpr int kBurst = 10000;

double cpuMs(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double threadCpuMs()
{
    return cpuMs(CLOCK_THREAD_CPUTIME_ID);
}
double processCpuMs()
{
    return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

// Ticks every millisecond on the interface thread; the longest gap between two ticks is the
// longest time the thread did not get back to its event loop.
class BlockProbe {
public:
    BlockProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double longestMs()
    {
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs the event loop until `done`, looking every 20 ms: often enough for the figures, rarely
// enough that the looking costs the interface thread next to nothing.
void waitUntil(const std::function<bool()> &done)
{
    while (!done()) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

int countRows(const QString &dbPath, const char *sql)
{
    sqlite3 *db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return count;
}

QString docBody(int i)
{
    QString body = QStringLiteral("# Document %1\n\n").arg(i);
    while (body.size() < 2000)
        body += QStringLiteral("Paragraph about topic %1 with ordinary words to search for later. ")
                    .arg(i % 97);
    return body + QLatin1Char('\n');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tarnwick-bench-watcher"));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTemporaryDir home(QDir::homePath() + QStringLiteral("/tw-bench-watcher-XXXXXX"));
    const QString root = home.path() + QStringLiteral("/vault");
    vault::ensureVaultFoldersNow(root);
    model::Workspace workspace;
    workspace.id = QStringLiteral("ws-1");
    workspace.name = QStringLiteral("Acme");
    vault::ensureWorkspaceFoldersNow(root, workspace.name);
    const QString ws = vault::workspaceFolder(root, workspace.name);

    host::Preferences preferences;
    model::Clock clock;
    host::SqlService sql;
    vault::VaultSession session(sql);
    auto openedIndex = session.openIndex(root);
    waitUntil([&] { return openedIndex.isFinished(); });
    stores::Stores stores(preferences, clock, session);
    stores.vault().setVaultPath(root);
    stores.workspaces().setWorkspaces({ workspace });

    std::fprintf(stderr, "preparing the vault in %s ...\n", qPrintable(root));
    const QString created = QStringLiteral("2026-01-01T00:00:00.000Z");
    QList<model::Project> projects;
    QList<model::FlowRun> runsList;
    QList<model::Task> tasks;
    for (int p = 0; p < kProjects; ++p) {
        model::Project project;
        project.id = QStringLiteral("proj-%1").arg(p);
        project.workspaceId = workspace.id;
        project.name = QStringLiteral("Project %1").arg(p);
        project.description = QStringLiteral("What project %1 is for").arg(p);
        project.createdAt = project.updatedAt = created;
        projects.append(project);
        vault::saveProjectFile(ws, project, {}, created);
        model::FlowRun run;
        run.id = QStringLiteral("run-%1").arg(p);
        run.projectId = project.id;
        run.templateId = QStringLiteral("tmpl-%1").arg(p % kTemplates);
        run.name = QStringLiteral("Run %1").arg(p);
        run.createdAt = run.updatedAt = created;
        for (int t = 0; t < kTasksPerRun; ++t) {
            model::Task task;
            task.id = QStringLiteral("task-%1-%2").arg(p).arg(t);
            task.workflowRunId = run.id;
            task.title = QStringLiteral("Task %1 of project %2").arg(t).arg(p);
            task.description = QStringLiteral("Do the %1th thing.").arg(t);
            task.order = t;
            task.createdAt = task.updatedAt = created;
            run.taskIds.append(task.id);
            tasks.append(task);
        }
        runsList.append(run);
    }
    stores.projects().setProjects(projects);
    stores.runs().setRuns(runsList);
    stores.tasks().setTasks(tasks);
    for (int t = 0; t < kTemplates; ++t) {
        model::FlowTemplate flow;
        flow.id = QStringLiteral("tmpl-%1").arg(t);
        flow.workspaceId = workspace.id;
        flow.name = QStringLiteral("Flow %1").arg(t);
        flow.createdAt = flow.updatedAt = created;
        stores.templates().addTemplate(flow);
    }
    for (int i = 0; i < kDocs; ++i) {
        QFile file(ws + QStringLiteral("/Docs/doc-%1.md").arg(i, 5, 10, QLatin1Char('0')));
        if (file.open(QIODevice::WriteOnly))
            file.write(vault::noteText(docBody(i),
                { { QStringLiteral("title"), QStringLiteral("Doc %1").arg(i) } }, 1'760'000'000'000)
                           .toUtf8());
    }

    // `withProbe`: also measure the longest block (the probe's own ticks cost the thread some
    // CPU, so the thread's CPU time is taken from runs without it).
    struct Pass {
        double wallMs, uiCpuMs, allCpuMs, blockMs;
        bool ok;
    };
    const auto reconcile = [&](bool withProbe) {
        vault::VaultReconciliation pass(stores);
        BlockProbe probe;
        if (withProbe)
            probe.start();
        QElapsedTimer wall;
        wall.start();
        const double ui0 = threadCpuMs();
        const double all0 = processCpuMs();
        auto done = pass.run(root, { workspace });
        waitUntil([&] { return done.isFinished() && stores.pendingWrites().count() == 0; });
        return Pass { double(wall.nsecsElapsed()) / 1e6, threadCpuMs() - ui0, processCpuMs() - all0,
            withProbe ? probe.longestMs() : 0.0, done.result().ok() };
    };

    std::fprintf(stderr, "first pass (writes the task files, indexes the documents): %.0f ms\n",
        reconcile(false).wallMs);
    const QString dbPath = root + QStringLiteral("/keelhouse/index.sqlite");
    std::printf("vault: %d docs indexed, %d projects, %d tasks, %d templates\n",
        countRows(dbPath, "SELECT count(*) FROM docs"), int(stores.projects().projects().size()),
        int(stores.tasks().tasks().size()), int(stores.templates().templates().size()));
    std::printf("reconciliation, nothing changed:\n");
    for (int r = 0; r < runs; ++r) {
        const Pass timed = reconcile(false);
        const Pass probed = reconcile(true);
        std::printf("  run %d: wall %.0f ms, CPU %.0f ms (all threads), interface thread CPU %.1f ms; "
                    "with the probe: wall %.0f ms, longest block %.1f ms%s\n",
            r + 1, timed.wallMs, timed.allCpuMs, timed.uiCpuMs, probed.wallMs, probed.blockMs,
            timed.ok && probed.ok ? "" : " FAILED");
    }

    // The burst.
    vault::VaultWatcher watcher(stores);
    bool ready = false;
    QObject::connect(&watcher, &vault::VaultWatcher::ready, [&] { ready = true; });
    watcher.start(root);
    waitUntil([&] { return ready; });
    const QString burst = ws + QStringLiteral("/Docs/burst");
    const QString script = QStringLiteral(
        "import os, sys\n"
        "d = sys.argv[1]\n"
        "os.makedirs(d, exist_ok=True)\n"
        "for i in range(%1):\n"
        "    with open(os.path.join(d, 'note-%05d.md' % i), 'w') as f:\n"
        "        f.write('---\\ntitle: Note %d\\n---\\n\\nBody of burst note %d.\\n' % (i, i))\n")
                               .arg(kBurst);
    BlockProbe probe;
    probe.start();
    const double cpu0 = threadCpuMs();
    QElapsedTimer sinceStart;
    sinceStart.start();
    QProcess writer;
    writer.start(QStringLiteral("python3"), { QStringLiteral("-c"), script, burst });
    waitUntil([&] { return writer.state() == QProcess::NotRunning; });
    const double scriptMs = double(sinceStart.nsecsElapsed()) / 1e6;
    QElapsedTimer sinceLastWrite;
    sinceLastWrite.start();
    int imported = 0;
    waitUntil([&] {
        if (!watcher.isIdle() || stores.pendingWrites().count() > 0)
            return false;
        imported = countRows(dbPath, "SELECT count(*) FROM docs WHERE file_path LIKE '%/burst/%'");
        return imported >= kBurst || sinceLastWrite.elapsed() > 60000;
    });
    const double importMs = double(sinceLastWrite.nsecsElapsed()) / 1e6;
    std::printf("burst of %d files from a script (%.0f ms to write them):\n", kBurst, scriptMs);
    std::printf("  all %d imported %.0f ms after the last write; interface thread CPU %.0f ms, longest block "
                "%.1f ms\n",
        imported, importMs, threadCpuMs() - cpu0, probe.longestMs());
    watcher.stop();
    return 0;
}
