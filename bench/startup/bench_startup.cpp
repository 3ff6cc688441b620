// Measures how long the application takes from process start to the first frame of its
// window, and the process's peak memory.
//
//   bench_startup [runs]      starts itself `runs` times (default 20) as a fresh process and
//                             prints each run and the median / min / max
//
// Each child does exactly what main() does (start-up configuration on its 8 MiB thread, the
// application, the AppShell, the window shown) and exits at the window's first frameSwapped.
// The parent takes the time just before fork() and the child reports the time of its first
// frame on the same monotonic clock; peak RSS comes from wait4(). Run with
// QT_QPA_PLATFORM=offscreen (the default here when no platform is set).
#include "app/AppShell.h"

#include "host/StartupConfig.h"

#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>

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

namespace {

long long monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Monotonic times of the steps of one start, in nanoseconds.
struct Phases {
    long long entered = 0; // main() entered (after the loader and static initialisers)
    long long application = 0; // configuration assembled, QGuiApplication built
    long long configured = 0; // style and fonts
    long long loaded = 0; // theme, engine, Main.qml loaded, window configured
    long long firstFrame = 0;
};

// The child: main()'s work, then the first frame's time on the monotonic clock to `out`.
int runChild(int argc, char *argv[], int out)
{
    Phases phases;
    phases.entered = monotonicNs();
    const tw::host::StartupConfig config = tw::host::assembleStartupConfigOnLargeStack();
    QGuiApplication app(argc, argv);
    phases.application = monotonicNs();
    tw::app::configureApplication(config);
    phases.configured = monotonicNs();
    tw::app::AppShell shell(config);
    QQuickWindow *window = shell.load();
    if (!window)
        return 1;
    phases.loaded = monotonicNs();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [out, &phases] {
            phases.firstFrame = monotonicNs();
            if (write(out, &phases, sizeof phases) != sizeof phases)
                std::_Exit(2);
            std::_Exit(0); // the measurement ends here; tearing down is not start-up
        },
        Qt::DirectConnection);
    window->show();
    return app.exec();
}

struct Run {
    double ms = 0;
    long peakKiB = 0;
    Phases phases;
    long long started = 0;
};

bool runOnce(int argc, char *argv[], Run &run)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const long long started = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        // A fresh process image, as when the application is launched.
        const std::string fd = std::to_string(pipeFds[1]);
        setenv("TW_BENCH_CHILD_FD", fd.c_str(), 1);
        execv("/proc/self/exe", argv);
        std::_Exit(127);
    }
    close(pipeFds[1]);
    Phases phases;
    const bool got = read(pipeFds[0], &phases, sizeof phases) == sizeof phases;
    close(pipeFds[0]);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    run.ms = double(phases.firstFrame - started) / 1e6;
    run.phases = phases;
    run.started = started;
    run.peakKiB = usage.ru_maxrss;
    (void)argc;
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const char *fd = std::getenv("TW_BENCH_CHILD_FD"))
        return runChild(argc, argv, std::atoi(fd));

    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<double> times;
    std::vector<double> peaks;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!runOnce(argc, argv, run)) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return 1;
        }
        const auto ms = [](long long from, long long to) { return double(to - from) / 1e6; };
        const Phases &p = run.phases;
        std::printf(
            "run %2d: first frame %7.1f ms, peak RSS %6.1f MiB  (exec+load %.1f, app %.1f, fonts+style %.1f, "
            "qml %.1f, first frame %.1f)\n",
            i + 1, run.ms, run.peakKiB / 1024.0, ms(run.started, p.entered), ms(p.entered, p.application),
            ms(p.application, p.configured), ms(p.configured, p.loaded), ms(p.loaded, p.firstFrame));
        times.push_back(run.ms);
        peaks.push_back(run.peakKiB / 1024.0);
    }
    std::printf("\nstart to first frame: median %.1f ms, min %.1f ms, max %.1f ms (%d runs)\n", median(times),
        *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()), runs);
    std::printf("peak RSS: median %.1f MiB, max %.1f MiB\n", median(peaks),
        *std::max_element(peaks.begin(), peaks.end()));
    return 0;
}
