// Reading and writing vault documents, both on every start-up path:
//  - scanWorkspaceDocs over 20,000 documents of about 2 KB, run on a worker thread as the
//    start-up reconciliation runs it (target: under 1 s);
//  - writing 10,000 task files, once on the calling thread and once through the file
//    service as the stores start them (target: under 2 s).
// The files live in a temporary folder inside the home folder (the file scope) and are
// removed afterwards. Run: build-*/bench/formats/bench_formats
#include "host/FileService.h"
#include "model/records/Task.h"
#include "vault/NoteFile.h"
#include "vault/TaskFile.h"
#include "vault/WorkspaceDocScanner.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

using namespace tw;

namespace {

// These counts are also what the benchmarks check results against and report as counters.
constexpr int kDocCount = 20000;
constexpr int kTaskCount = 10000;

QString benchFolder()
{
    // Static, so every benchmark shares one folder that is made on first use. QTemporaryDir
    // replaces the XXXXXX with random characters and removes the folder when it is destroyed at
    // exit.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/.tw-bench-XXXXXX"));
        if (!dir->isValid())
            qFatal("Cannot make a temporary folder in the home folder");
    }
    return dir->path();
}

// A document of about 2 KB: a header, a heading and paragraphs of prose.
QString docBody(int i)
{
    QString body = QStringLiteral("# Meeting notes %1\n\n").arg(i);
    const QString paragraph = QStringLiteral(
        "We went through the **launch plan** for the quarter and agreed on the _next steps_: "
        "draft the copy, review it with the team, and publish by Friday. `Owner` follows up.\n\n");
    // Appends whole paragraphs until the body reaches at least 1,900 characters; the front matter
    // written with it makes up the rest of the document.
    while (body.size() < 1900)
        body += paragraph;
    return body;
}

void makeDocs(const QString &workspaceFolder)
{
    const QString docs = workspaceFolder + QStringLiteral("/Docs");
    // An existing Docs folder is taken as already filled, so the 20,000 files are written once
    // even if the benchmark function is entered again.
    if (QDir(docs).exists())
        return;
    QDir().mkpath(docs);
    for (int i = 0; i < kDocCount; ++i) {
        const vault::FrontMatter header { { "title", QStringLiteral("Notes %1").arg(i) },
            { "tags", "[notes, q3]" }, { "scope", "workspace" } };
        // Every note gets the same fixed timestamp, and any failed write aborts the program.
        const auto written = vault::writeNote(
            docs + QStringLiteral("/notes-%1.md").arg(i), docBody(i), header, 1767323045678);
        if (!written)
            qFatal("%s", qPrintable(written.error()));
    }
}

// Tasks differ only in id, title and order, so every written file has about the same size.
model::Task task(int i)
{
    model::Task t;
    t.id = QStringLiteral("task-1767000000000-%1").arg(i);
    t.workflowRunId = QStringLiteral("run-1767000000000");
    t.title = QStringLiteral("Write the launch copy for market %1").arg(i);
    t.description = QStringLiteral("Short, friendly, and on brand.");
    t.status = model::TaskStatus::Pending;
    t.order = i;
    t.dependsOn = { QStringLiteral("task-1767000000000-0") };
    t.assigneeType = model::AssigneeKind::Agent;
    t.assigneeId = QStringLiteral("copywriter");
    t.skillId = QStringLiteral("write-copy");
    t.inputs = model::InputValues { { "targetAudience", "Small teams" }, { "tone", "Warm" } };
    t.tags = { QStringLiteral("launch") };
    t.createdAt = QStringLiteral("2026-01-01T10:00:00.000Z");
    t.updatedAt = t.createdAt;
    return t;
}

void BM_ScanWorkspaceDocs(benchmark::State &state)
{
    const QString workspace = benchFolder() + QStringLiteral("/scan");
    makeDocs(workspace);
    QThreadPool pool;
    // Each iteration waits for the scan to finish on its own pool. The count check fails if the
    // Docs folder holds any files other than the generated ones.
    for (auto _ : state) {
        auto future = vault::scanWorkspaceDocs(
            &pool, workspace, QStringLiteral("ws-1"), QStringLiteral("2026-01-02T03:04:05.678Z"));
        future.waitForFinished();
        if (future.result().size() != kDocCount)
            state.SkipWithError("wrong document count");
        benchmark::DoNotOptimize(future.result());
    }
    state.counters["docs"] = kDocCount;
}
// Real time is measured because the scan runs on pool threads, where the main thread's CPU time
// would miss most of the work.
BENCHMARK(BM_ScanWorkspaceDocs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The text alone, without the file system: what the formats themselves cost.
void BM_VaultDocFromText(benchmark::State &state)
{
    QList<QString> texts;
    for (int i = 0; i < kDocCount; ++i)
        texts.append(
            vault::noteText(docBody(i), { { "title", QStringLiteral("Notes %1").arg(i) } }, 1767323045678));
    // The texts are built before the loop, so only parsing is timed, and every call is given the
    // same path and time string.
    for (auto _ : state) {
        for (int i = 0; i < kDocCount; ++i)
            benchmark::DoNotOptimize(vault::vaultDocFromText(
                QStringLiteral("/v/ws/Docs/x.md"), QStringLiteral("ws-1"), texts[i], QStringLiteral("now")));
    }
    state.counters["docs"] = kDocCount;
}
BENCHMARK(BM_VaultDocFromText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TaskFileText(benchmark::State &state)
{
    QList<model::Task> tasks;
    for (int i = 0; i < kTaskCount; ++i)
        tasks.append(task(i));
    for (auto _ : state) {
        for (const model::Task &t : tasks)
            benchmark::DoNotOptimize(vault::taskFileText(t));
    }
    state.counters["files"] = kTaskCount;
}
BENCHMARK(BM_TaskFileText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteTaskFiles(benchmark::State &state)
{
    const QString folder = benchFolder() + QStringLiteral("/tasks-direct");
    QList<model::Task> tasks;
    for (int i = 0; i < kTaskCount; ++i)
        tasks.append(task(i));
    // Every iteration writes the same 10,000 file names again, so the second iteration replaces
    // the files the first one wrote.
    for (auto _ : state) {
        for (const model::Task &t : tasks) {
            if (!vault::writeTaskFile(folder, t))
                state.SkipWithError("write failed");
        }
    }
    state.counters["files"] = kTaskCount;
}
BENCHMARK(BM_WriteTaskFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_WriteTaskFilesThroughFileService(benchmark::State &state)
{
    const QString folder = benchFolder() + QStringLiteral("/tasks-service");
    QList<model::Task> tasks;
    for (int i = 0; i < kTaskCount; ++i)
        tasks.append(task(i));
    host::FileService files;
    for (auto _ : state) {
        // The futures are collected first so that the whole batch is queued before any waiting
        // starts.
        QList<QFuture<host::Result<QString>>> writes;
        writes.reserve(tasks.size());
        for (const model::Task &t : tasks)
            writes.append(vault::writeTaskFile(files, folder, t));
        // Waiting for the service to go idle puts the completion of every write inside the timed
        // iteration; the results are checked only afterwards.
        files.waitForIdle();
        for (const auto &write : writes) {
            if (!write.result())
                state.SkipWithError("write failed");
        }
    }
    state.counters["files"] = kTaskCount;
}
BENCHMARK(BM_WriteTaskFilesThroughFileService)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // The Qt application object is made before any benchmark uses Qt's threads and futures.
    // Initialize takes the benchmark library's own options out of argc and argv.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
