// Measures how long a returning user waits from process start to the first frame of the main
// layout, with a vault of 20,000 tasks, and the application's resident memory at rest there.
//
//   bench_layout [runs] [--empty-vault] [--rest-s N] [--smaps FILE]
//                            prepares a throw-away home and runs the application `runs` times
//                            (default 5) as fresh processes; prints each run and the medians.
//                            --empty-vault seeds no records (a new user's vault); --rest-s sets
//                            how long the layout rests before its memory is read (default 3);
//                            --smaps keeps the last run's /proc/self/smaps at rest in FILE.
//
// Run under a real X server for the memory a desktop user sees (the render loop's threads and
// buffers), e.g. `QT_QPA_PLATFORM=xcb xvfb-run -a bench_layout 3 --empty-vault --rest-s 10`.
//
// Preparation (once, in this process): a temporary HOME and XDG folders; a real tarnwick-server
// on a free loopback port with its own data folder; an account (first name set) with one
// workspace; the saved sign-in session in the session file; the preferences of a finished set-up
// (vault path, set-up flag, active workspace); and a vault whose index holds 50 areas, 100 flow
// templates, 500 projects, 2,000 runs and 20,000 tasks.
//
// Each run forks and execs this program, which then does what main() does against that server:
// the start-up configuration, the application, the AppShell, the window shown. The gate chain
// restores the session, checks it with the server, opens the index and loads every record into
// the stores, lists the workspaces and shows the main layout. The child reports the monotonic
// time of the first frame swapped after the main layout appeared, then rests for 3 s and reports
// its resident memory (VmRSS) and peak (VmHWM). The parent takes the time just before fork(), so
// the figure includes exec, dynamic loading and static initialisation. Offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include "app/AppContext.h"
#include "app/AppShell.h"
#include "host/Keychain.h"
#include "host/Preferences.h"
#include "host/SqlService.h"
#include "host/StartupConfig.h"
#include "model/records/Area.h"
#include "model/records/FlowRun.h"
#include "model/records/FlowTemplate.h"
#include "model/records/Project.h"
#include "model/records/Task.h"
#include "vault/AreaRepository.h"
#include "vault/IndexDatabase.h"
#include "vault/ProjectRepository.h"
#include "vault/RunRepository.h"
#include "vault/TaskRepository.h"
#include "vault/TemplateRepository.h"
#include "vault/VaultLayout.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_AppPlugin)

using namespace tw;

namespace {

// Set from the command line in the parent and, through the same arguments, in every child.
int taskCount = 20000;
int restMs = 3000;
QString smapsCopy; // --smaps FILE: the child's /proc/self/smaps at rest, for a breakdown

void readOptions(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--empty-vault") == 0)
            taskCount = 0;
        else if (std::strcmp(argv[i], "--rest-s") == 0 && i + 1 < argc)
            restMs = std::max(1, std::atoi(argv[++i])) * 1000;
        else if (std::strcmp(argv[i], "--smaps") == 0 && i + 1 < argc)
            smapsCopy = QString::fromLocal8Bit(argv[++i]);
    }
}

long long monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "bench_layout: %s\n", qPrintable(what));
    std::exit(1);
}

template <typename T> T await(QFuture<T> future)
{
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    return future.result();
}

void check(const host::Status &status, const char *what)
{
    if (!status.ok())
        fail(QStringLiteral("%1: %2").arg(QLatin1String(what), status.error()));
}

// What a child reports through its pipe.
struct Report {
    long long entered = 0; // main() entered
    long long windowFrame = 0; // the window's first frame (the gate chain's first screen)
    long long identityLoaded = 0; // the saved session checked with the server
    long long indexOpened = 0; // the index open and every record in the stores
    long long workspacesListed = 0; // the workspace list arrived
    long long layoutFrame = 0; // the first frame after the main layout appeared
    long rssKiB = 0; // VmRSS after resting
    long hwmKiB = 0; // VmHWM after resting
};

long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromLatin1(status.readAll());
    const QRegularExpression line(
        QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)), QRegularExpression::MultilineOption);
    return line.match(text).captured(1).toLong();
}

// The child: main()'s work against the prepared server, then the report to `out`.
int runChild(int argc, char *argv[], int out, const QString &serverUrl)
{
    static Report report;
    report.entered = monotonicNs();
    const host::StartupConfig config = host::assembleStartupConfigOnLargeStack();
    QGuiApplication app(argc, argv);
    app::configureApplication(config);
    app::AppShell shell(config, serverUrl);
    QQuickWindow *window = shell.load();
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            if (!report.windowFrame)
                report.windowFrame = monotonicNs();
        },
        Qt::DirectConnection);
    cloud::IdentityClient *identity = shell.context().identity();
    QObject::connect(identity, &cloud::IdentityClient::loadedChanged, &app, [] {
        if (!report.identityLoaded)
            report.identityLoaded = monotonicNs();
    });
    frame::StartupLoader *loader = &shell.context().loader();
    QObject::connect(loader, &frame::StartupLoader::flagsChanged, &app, [loader] {
        if (loader->indexOpened() && !report.indexOpened)
            report.indexOpened = monotonicNs();
        if (loader->workspacesListed() && !report.workspacesListed)
            report.workspacesListed = monotonicNs();
    });
    frame::StartupGate *gate = shell.context().gate();
    QObject::connect(gate, &frame::StartupGate::gateChanged, &app, [gate, window, out] {
        if (gate->gate() != frame::StartupGate::Main || report.layoutFrame)
            return;
        auto *once = new QMetaObject::Connection;
        *once = QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [once, out] {
                QObject::disconnect(*once);
                delete once;
                report.layoutFrame = monotonicNs();
                // At rest on the loaded vault: no input, the layout shown.
                QTimer::singleShot(restMs, [out] {
                    report.rssKiB = statusKiB("VmRSS");
                    report.hwmKiB = statusKiB("VmHWM");
                    if (!smapsCopy.isEmpty()) {
                        QFile smaps(QStringLiteral("/proc/self/smaps"));
                        QFile copy(smapsCopy);
                        if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
                            copy.write(smaps.readAll());
                    }
                    if (write(out, &report, sizeof report) != sizeof report)
                        std::_Exit(2);
                    std::_Exit(0); // tearing down is not part of the measurement
                });
            },
            Qt::QueuedConnection);
    });
    // A start that never reaches the layout (server gone, session refused) fails the run.
    QTimer::singleShot(60000, [] { std::_Exit(3); });
    window->show();
    return app.exec();
}

struct Server {
    QProcess process;
    QString baseUrl;
};

void startServer(Server &server, const QString &dataDir)
{
    server.process.setProgram(QStringLiteral(TW_SERVER_BINARY));
    server.process.setArguments(
        { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data-dir"), dataDir });
    server.process.start();
    if (!server.process.waitForStarted())
        fail(QStringLiteral("tarnwick-server did not start: ") + server.process.errorString());
    static const QRegularExpression listening(QStringLiteral("listening on (http://[^ ]+)"));
    QByteArray output;
    while (server.process.waitForReadyRead(30000)) {
        output += server.process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            server.baseUrl = match.captured(1).trimmed();
            return;
        }
    }
    fail(QStringLiteral("tarnwick-server did not say where it listens"));
}

QJsonObject post(
    QNetworkAccessManager &network, const QString &url, const QJsonObject &body, const QString &bearer = {})
{
    QNetworkRequest request { QUrl(url) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    QNetworkReply *reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300)
        fail(QStringLiteral("POST %1 answered %2").arg(url).arg(status));
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// The account, its workspace, the saved session and the preferences of a finished set-up.
void prepareUser(const QString &serverUrl, const QString &vaultRoot, QString *workspaceId)
{
    QNetworkAccessManager network;
    const QJsonObject signedUp = post(network, serverUrl + QStringLiteral("/auth/sign-up"),
        { { "email", "bench@example.com" }, { "password", "correct horse battery" },
            { "firstName", "Bench" } });
    const QString accessToken = signedUp["accessToken"].toString();
    const QJsonObject workspace
        = post(network, serverUrl + QStringLiteral("/api/workspaces"), { { "name", "Acme" } }, accessToken);
    *workspaceId = workspace["id"].toString();

    const QJsonObject session { { "sessionToken", signedUp["session"].toObject()["token"].toString() } };
    const QJsonObject saved { { "__clerk_client",
        QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact)) } };
    check(host::Keychain::writeFile(
              app::AppContext::sessionFallbackFile(), QString::fromUtf8(QJsonDocument(saved).toJson())),
        "write the saved session");

    host::Preferences preferences;
    preferences.setValue(QStringLiteral("vault_path"), vaultRoot);
    preferences.setValue(QStringLiteral("vault_setup_complete"), QStringLiteral("true"));
    preferences.setValue(QStringLiteral("active_workspace_id"), *workspaceId);
}

QString words(int seed, int count)
{
    static const char *const pool[]
        = { "launch", "review", "draft", "customer", "pricing", "onboarding", "research", "roadmap",
              "invoice", "campaign", "hiring", "budget", "release", "support", "metrics", "partner" };
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QLatin1String(pool[(seed * 7 + i * 13) % 16]);
    return out.join(QLatin1Char(' '));
}

// A vault whose index holds the records a busy workspace has after some months.
void prepareVault(const QString &root, const QString &workspaceId)
{
    check(vault::ensureVaultFoldersNow(root), "create the vault folders");
    host::SqlService sql;
    vault::IndexDatabase index(sql, vault::IndexDatabase::addressForVault(root), root);
    const auto opened = await(index.load());
    if (!opened)
        fail(opened.error());
    check(await(index.migrate()), "open the index");
    if (taskCount == 0)
        return; // a new user's vault: the index and nothing in it
    const QString at = QStringLiteral("2026-01-01T00:00:00.000Z");
    await(index.execute(QStringLiteral("BEGIN")));
    for (int i = 0; i < 50; ++i) {
        model::Area a;
        a.id = QStringLiteral("area-%1").arg(i);
        a.workspaceId = workspaceId;
        a.name = words(i, 2);
        vault::AreaRepository(index).upsert(a, at);
    }
    for (int i = 0; i < 100; ++i) {
        model::FlowTemplate f;
        f.id = QStringLiteral("tmpl-%1").arg(i);
        f.workspaceId = workspaceId;
        f.name = words(i, 3);
        f.description = words(i, 30);
        for (int s = 0; s < 6; ++s) {
            model::TemplateTask step;
            step.id = QStringLiteral("ttask-%1-%2").arg(i).arg(s);
            step.title = words(i + s, 5);
            step.order = s;
            if (s > 0)
                step.dependsOn = { QStringLiteral("ttask-%1-%2").arg(i).arg(s - 1) };
            f.tasks.append(step);
        }
        f.createdAt = f.updatedAt = at;
        vault::TemplateRepository(index).upsert(f);
    }
    for (int i = 0; i < 500; ++i) {
        model::Project p;
        p.id = QStringLiteral("proj-%1").arg(i);
        p.workspaceId = workspaceId;
        p.areaIds = { QStringLiteral("area-%1").arg(i % 50) };
        p.name = words(i, 3) + QStringLiteral(" %1").arg(i);
        p.description = words(i, 30);
        p.createdAt = p.updatedAt = at;
        vault::ProjectRepository(index).upsert(p);
    }
    for (int i = 0; i < taskCount / 10; ++i) {
        model::FlowRun r;
        r.id = QStringLiteral("run-%1").arg(i);
        r.templateId = QStringLiteral("tmpl-%1").arg(i % 100);
        r.projectId = QStringLiteral("proj-%1").arg(i % 500);
        r.name = words(i, 3);
        for (int k = 0; k < 10; ++k)
            r.taskIds.append(QStringLiteral("task-%1").arg(i * 10 + k));
        r.createdAt = r.updatedAt = at;
        vault::RunRepository(index).upsert(r);
    }
    QFuture<host::Status> last;
    for (int i = 0; i < taskCount; ++i) {
        model::Task t;
        t.id = QStringLiteral("task-%1").arg(i);
        t.workflowRunId = QStringLiteral("run-%1").arg(i / 10);
        t.title = words(i, 6);
        t.description = words(i, 50);
        t.status = i % 3 == 0 ? model::TaskStatus::Completed : model::TaskStatus::Pending;
        t.order = i % 10;
        if (i % 10 > 0)
            t.dependsOn = { QStringLiteral("task-%1").arg(i - 1) };
        t.createdAt = t.updatedAt = at;
        last = vault::TaskRepository(index).upsert(t);
    }
    check(await(last), "fill the index");
    await(index.execute(QStringLiteral("COMMIT")));
}

struct Run {
    Report report;
    long long started = 0;
    long peakKiB = 0; // from wait4
};

bool runOnce(char *argv[], Run &run)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    run.started = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        setenv("TW_BENCH_CHILD_FD", fd.c_str(), 1);
        execv("/proc/self/exe", argv);
        std::_Exit(127);
    }
    close(pipeFds[1]);
    const bool got = read(pipeFds[0], &run.report, sizeof run.report) == sizeof run.report;
    close(pipeFds[0]);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.peakKiB = usage.ru_maxrss;
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void setHome(const QByteArray &home)
{
    for (const char *sub : { "/Documents", "/.config", "/.local/share", "/.cache", "/run" })
        QDir().mkpath(QString::fromUtf8(home + sub));
    QFile::setPermissions(QString::fromUtf8(home + "/run"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/run").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").constData(), 1);
}

} // namespace

int main(int argc, char *argv[])
{
    readOptions(argc, argv);
    if (const char *fd = std::getenv("TW_BENCH_CHILD_FD"))
        return runChild(argc, argv, std::atoi(fd), QString::fromUtf8(std::getenv("TW_BENCH_SERVER")));

    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    // A home of its own, set before Qt reads any folder.
    char homeTemplate[] = "/tmp/tw-bench-layout.XXXXXX";
    if (!mkdtemp(homeTemplate))
        fail(QStringLiteral("cannot make a temporary home"));
    const QByteArray home(homeTemplate);
    setHome(home);

    int exitCode = 0;
    {
        QCoreApplication app(argc, argv);
        Server server;
        startServer(server, QString::fromUtf8(home + "/server-data"));
        setenv("TW_BENCH_SERVER", server.baseUrl.toUtf8().constData(), 1);

        const QString root = QString::fromUtf8(home + "/Documents/Tarnwick");
        QString workspaceId;
        prepareUser(server.baseUrl, root, &workspaceId);
        const long long seedStart = monotonicNs();
        prepareVault(root, workspaceId);
        std::printf("vault prepared: %d tasks in the index (%.1f s)\n", taskCount,
            double(monotonicNs() - seedStart) / 1e9);

        std::vector<double> layoutMs;
        std::vector<double> rssMiB;
        for (int i = 0; i < runs && exitCode == 0; ++i) {
            Run run;
            if (!runOnce(argv, run)) {
                std::fprintf(stderr, "run %d failed\n", i + 1);
                exitCode = 1;
                break;
            }
            const Report &r = run.report;
            const auto ms = [](long long from, long long to) { return double(to - from) / 1e6; };
            std::printf(
                "run %2d: main layout's first frame %7.1f ms; at rest after %d s: RSS %.1f MiB, peak %.1f "
                "MiB\n        from process start: main() %.1f, window's first frame %.1f, session checked "
                "%.1f, workspaces listed %.1f, index loaded %.1f ms\n",
                i + 1, ms(run.started, r.layoutFrame), restMs / 1000, r.rssKiB / 1024.0, r.hwmKiB / 1024.0,
                ms(run.started, r.entered), ms(run.started, r.windowFrame), ms(run.started, r.identityLoaded),
                ms(run.started, r.workspacesListed), ms(run.started, r.indexOpened));
            layoutMs.push_back(ms(run.started, r.layoutFrame));
            rssMiB.push_back(r.rssKiB / 1024.0);
        }
        if (exitCode == 0) {
            std::printf(
                "\nprocess start to the main layout's first frame: median %.1f ms, min %.1f ms, max %.1f ms "
                "(%d runs)\n",
                median(layoutMs), *std::min_element(layoutMs.begin(), layoutMs.end()),
                *std::max_element(layoutMs.begin(), layoutMs.end()), runs);
            std::printf("resident memory at rest: median %.1f MiB, max %.1f MiB\n", median(rssMiB),
                *std::max_element(rssMiB.begin(), rssMiB.end()));
        }
        server.process.terminate();
        server.process.waitForFinished(5000);
    }
    QDir(QString::fromUtf8(home)).removeRecursively();
    return exitCode;
}
