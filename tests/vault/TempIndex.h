#pragma once

// Shared by the index tests: waiting for a result, and a fresh index database per test case.
#include "host/SqlService.h"
#include "vault/IndexDatabase.h"
#include "vault/IndexSchema.h"

#include <QDir>
#include <QFuture>
#include <QTemporaryDir>

#include <memory>

template <typename T> T await(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}

// A new database file in a throw-away folder under the home folder each time `open` is called,
// with the schema applied and the connection tuned as a vault session's index, so cases never
// share state.
class TempIndex {
public:
    explicit TempIndex(const QString &prefix)
        : m_prefix(prefix)
        , m_dir(QDir::homePath() + "/" + prefix + "-XXXXXX")
    {
    }

    bool open()
    {
        m_sql = std::make_unique<tw::host::SqlService>();
        m_db = std::make_unique<tw::vault::IndexDatabase>(
            *m_sql, "sqlite:" + m_dir.filePath(QString("%1%2.sqlite").arg(m_prefix).arg(++m_files)));
        return await(m_db->load()).ok() && await(m_db->run<void>([](tw::host::SqlConnection &c) {
            tw::vault::tuneForIndexing(c);
            return tw::vault::applyIndexSchema(c);
        })).ok();
    }

    void close()
    {
        m_db.reset();
        m_sql.reset();
    }

    tw::vault::IndexDatabase &db() { return *m_db; }

private:
    QString m_prefix;
    QTemporaryDir m_dir;
    int m_files = 0;
    std::unique_ptr<tw::host::SqlService> m_sql;
    std::unique_ptr<tw::vault::IndexDatabase> m_db;
};
