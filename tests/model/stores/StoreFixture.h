#pragma once

// A vault in the test's temporary home with an open index and a full set of stores, plus the
// small builders the store tests share.

#include "host/Preferences.h"
#include "host/SqlService.h"
#include "model/records/Clock.h"
#include "model/stores/AgentHooks.h"
#include "model/stores/Stores.h"
#include "vault/VaultSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFuture>
#include <QStandardPaths>
#include <QTimer>

#include <sqlite3.h>

#include <memory>

namespace tw::test {

using namespace tw::stores;

// Records every call the task store makes into the agent subsystems, in order.
class RecordingHooks : public AgentHooks {
public:
    QStringList calls;
    void startSimulation(const QString &agentId, const QString &taskId) override
    {
        calls << QStringLiteral("simulate %1 %2").arg(agentId, taskId);
    }
    void ensureAgentTaskDispatched(const QString &taskId) override
    {
        calls << QStringLiteral("ensure %1").arg(taskId);
    }
    void resumeInFlightAgentTasks() override { calls << QStringLiteral("resume"); }
};

// Runs the event loop until `future` has finished (its continuations may need the UI thread).
template <typename T> T await(QFuture<T> future)
{
    while (!future.isFinished()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return future.result();
}

// Rows of a query on the index file, each row's columns joined by "|".
inline QStringList queryIndex(const QString &dbPath, const QString &sql)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return { QStringLiteral("<cannot open %1>").arg(dbPath) };
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                cols << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
            }
            rows << cols.join(QLatin1Char('|'));
        }
    } else {
        rows << QStringLiteral("<bad query: %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

inline QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A fresh vault folder with an open index and empty stores, on a clock the test sets. One per
// test function.
class StoreFixture {
public:
    explicit StoreFixture(bool openIndex = true, qint64 nowMs = 1'750'000'000'000)
    {
        static int counter = 0;
        clock.pin(nowMs);
        vaultPath = QDir::homePath() + QStringLiteral("/Documents/vault-%1").arg(++counter);
        QDir().mkpath(vaultPath + QStringLiteral("/keelhouse"));
        prefs.setValue(QStringLiteral("vault_path"), vaultPath);
        if (openIndex) {
            const auto status = await(session.openIndex(vaultPath));
            if (!status.ok())
                qFatal("cannot open index: %s", qPrintable(status.error()));
        }
        stores = std::make_unique<Stores>(prefs, clock, session);
        stores->tasks().setAgentHooks(&hooks);
    }
    ~StoreFixture()
    {
        stores->pendingWrites().waitForIdle();
        stores.reset();
    }

    QString dbPath() const { return vaultPath + QStringLiteral("/keelhouse/index.sqlite"); }
    bool settle() { return stores->pendingWrites().waitForIdle(); }

    host::Preferences prefs;
    model::Clock clock;
    host::SqlService sql;
    vault::VaultSession session { sql };
    QString vaultPath;
    RecordingHooks hooks;
    std::unique_ptr<Stores> stores;
};

} // namespace tw::test
