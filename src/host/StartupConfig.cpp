/*
 * Builds the start-up configuration from compile-time build settings: product name, version,
 * bundle identifier, update endpoint and key, and the granted operation names. Assembly throws on
 * an invalid update base. The large-stack variant runs the same assembly on a pthread with an 8
 * MiB stack, joins it, and turns a failure into a message on stderr and a process exit.
 */
#include "StartupConfig.h"

#include <tarnwick/BuildSettings.h>

#include <QUrl>

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace tw::host {

StartupConfig assembleStartupConfig()
{
    StartupConfig config;
    config.productName = QString::fromUtf8(build::productName);
    config.version = QString::fromUtf8(build::version);
    config.bundleIdentifier = QString::fromUtf8(build::bundleIdentifier);

    const QUrl updateBase(QString::fromUtf8(build::updateBaseUrl));
    // A base that does not parse or has no scheme stops assembly with an exception, naming the
    // configured text.
    if (!updateBase.isValid() || updateBase.scheme().isEmpty())
        throw std::runtime_error(std::string("invalid update service base URL: ") + build::updateBaseUrl);
    QString base = updateBase.toString();
    // Every trailing slash is removed, so a base ending in two slashes still gets exactly one
    // slash before "updates".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    config.updateEndpoint = base + QStringLiteral("/updates/latest.json");
    config.updatePublicKey = QString::fromUtf8(build::updatePublicKey);

    config.grantedOperations = {
        QStringLiteral("fs"),
        QStringLiteral("path"),
        QStringLiteral("sql"),
        QStringLiteral("opener"),
        QStringLiteral("updater"),
        QStringLiteral("process"),
        QStringLiteral("event"),
        QStringLiteral("window:read"),
        QStringLiteral("window:start-dragging"),
        QStringLiteral("notification"),
        QStringLiteral("store"),
        QStringLiteral("app"),
    };
    return config;
}

namespace {

struct AssemblyJob {
    std::optional<StartupConfig> config;
    std::string error;
};

// Every exception is caught here, because one escaping a thread's start function would terminate
// the process. The error text is passed back through the job instead.
void *runAssembly(void *arg)
{
    auto *job = static_cast<AssemblyJob *>(arg);
    try {
        job->config = assembleStartupConfig();
    } catch (const std::exception &e) {
        job->error = e.what();
    } catch (...) {
        job->error = "unknown error";
    }
    return nullptr;
}

} // namespace

StartupConfig assembleStartupConfigOnLargeStack()
{
    constexpr size_t stackSize = 8 * 1024 * 1024;
    AssemblyJob job;
    pthread_attr_t attr;
    pthread_t thread;
    bool created = pthread_attr_init(&attr) == 0 && pthread_attr_setstacksize(&attr, stackSize) == 0
        && pthread_create(&thread, &attr, &runAssembly, &job) == 0;
    // The attributes are destroyed whether creation worked or not, since a created thread no
    // longer needs them.
    pthread_attr_destroy(&attr);
    if (!created) {
        std::fputs("unable to create thread with 8MiB stack\n", stderr);
        std::abort();
    }
    // Joining makes the thread's writes to `job` visible before they are read here.
    pthread_join(thread, nullptr);
    if (!job.config) {
        std::fprintf(stderr, "error while assembling the start-up configuration: %s\n", job.error.c_str());
        // The config stays empty whenever assembly threw, so this path always follows an exception
        // and exits with code 101.
        std::exit(101);
    }
    return std::move(*job.config);
}

} // namespace tw::host
