/*
 * Opens and closes the vault's index database. openIndex builds a new IndexDatabase and loads it.
 * If no newer openIndex call started meanwhile, it moves the database into m_index and runs its
 * migration, and one shared promise carries the outcome. closeIndex closes and drops whatever is
 * held.
 */
#include "vault/VaultSession.h"

#include "host/SqlService.h"

#include <QPromise>

namespace tw::vault {

using host::Result;
using host::Status;

VaultSession::VaultSession(host::SqlService &sql, QObject *parent)
    : QObject(parent)
    , m_sql(sql)
{
}

VaultSession::~VaultSession() = default;

QFuture<Status> VaultSession::openIndex(const QString &vaultPath)
{
    // Each call takes the next number, and the continuation compares it with m_openings. E.g. with
    // calls 1 and 2 overlapping, call 1's load sees 1 != 2 whenever it finishes and fails, so only
    // the latest call installs its index.
    const int opening = ++m_openings;
    // The database sits in a shared slot so the copyable continuation can move it out into
    // m_index.
    auto database = std::make_shared<std::unique_ptr<IndexDatabase>>(
        std::make_unique<IndexDatabase>(m_sql, IndexDatabase::addressForVault(vaultPath), vaultPath));
    auto promise = std::make_shared<QPromise<Status>>();
    QFuture<Status> future = promise->future();
    promise->start();
    const auto settle = [promise](const Status &status) {
        promise->addResult(status);
        promise->finish();
    };

    (*database)->load().then(this, [this, opening, database, settle](const Result<QString> &opened) {
        if (!opened) {
            settle(Status::failure(opened.error()));
            return;
        }
        if (opening != m_openings) {
            settle(Status::failure(QStringLiteral("a newer vault was opened meanwhile")));
            return;
        }
        // Opening the same file again gave back the same connection: keep it open.
        if (m_index && m_index->address() != (*database)->address())
            m_index->close();
        m_index = std::move(*database);
        m_index->migrate().then(this, settle);
    });
    return future;
}

void VaultSession::closeIndex()
{
    if (!m_index)
        return;
    m_index->close();
    m_index.reset();
}

} // namespace tw::vault
