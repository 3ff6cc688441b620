#pragma once

// What both agent benchmarks set up: a vault with an open index and the stores over it, and an
// account on the server with a provider key.

#include "cloud/BackendClient.h"
#include "host/Preferences.h"
#include "host/SqlService.h"
#include "model/records/Clock.h"
#include "model/stores/Stores.h"
#include "vault/VaultSession.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace bench {

template <typename T> T wait(QFuture<T> future)
{
    while (!future.isFinished()) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return future.result();
}

// CPU time of the calling thread, in milliseconds.
inline double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline double loadAverage()
{
    double load[1] = { 0 };
    getloadavg(load, 1);
    return load[0];
}

struct Vault {
    Vault()
    {
        path = home.path() + QStringLiteral("/Documents/vault");
        QDir().mkpath(path + QStringLiteral("/keelhouse"));
        prefs.setValue(QStringLiteral("vault_path"), path);
        if (!wait(session.openIndex(path)).ok())
            qFatal("cannot open the index");
        stores = std::make_unique<tw::stores::Stores>(prefs, clock, session);
    }

    QTemporaryDir home { QDir::homePath() + QStringLiteral("/Documents/bench-XXXXXX") };
    QString path;
    tw::host::Preferences prefs;
    tw::model::Clock clock;
    tw::host::SqlService sql;
    tw::vault::VaultSession session { sql };
    std::unique_ptr<tw::stores::Stores> stores;
};

// Signs a new account up on the server and adds an Anthropic key.
inline void signUp(tw::cloud::BackendClient &backend, const QString &email, const QByteArray &key)
{
    const tw::cloud::Json body = { { "email", email.toStdString() }, { "password", "correct horse battery" },
        { "firstName", "Bench" } };
    const auto session = wait(backend.requestJson("POST", "/auth/sign-up", body));
    if (!session.ok())
        qFatal("sign-up failed: %s", qPrintable(session.error().message()));
    const QString token = QString::fromStdString(session.value()->at("accessToken").get<std::string>());
    backend.setTokenProvider([token] { return QtFuture::makeReadyFuture(std::optional<QString>(token)); });
    if (!wait(backend.keys().create(QStringLiteral("anthropic"), QString::fromLatin1(key))).ok())
        qFatal("cannot add a key");
}

} // namespace bench
