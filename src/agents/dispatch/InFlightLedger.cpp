/*
 * Keeps, per local task, its remote task id and whether that remote task is running or its result
 * unsaved, in memory and in a JSON file under the vault. Each record, markUnsaved, and each forget
 * that removes an entry, rewrites the whole file through save. load merges the file into memory.
 * Without a vault path nothing is read or written, and the map lives only in memory.
 */
#include "agents/dispatch/InFlightLedger.h"

#include "agents/dispatch/Log.h"
#include "host/FileService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>

#include <algorithm>

namespace tw::agents {

namespace {

QLatin1String stateText(InFlightLedger::State state)
{
    return state == InFlightLedger::State::Unsaved ? QLatin1String("unsaved") : QLatin1String("running");
}

} // namespace

InFlightLedger::InFlightLedger(
    host::FileService &files, std::function<std::optional<QString>()> vaultPath, QObject *parent)
    : QObject(parent)
    , m_files(files)
    , m_vaultPath(std::move(vaultPath))
{
}

std::optional<QString> InFlightLedger::filePath() const
{
    // No path also when the function is empty or yields an empty string.
    const auto vault = m_vaultPath ? m_vaultPath() : std::nullopt;
    if (!vault || vault->isEmpty())
        return std::nullopt;
    return *vault + QStringLiteral("/keelhouse/agent-tasks.json");
}

QFuture<void> InFlightLedger::load()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // The future is taken before any early return. The promise is shared with the read callback,
    // so it lives until finish.
    QFuture<void> done = promise->future();
    const auto path = filePath();
    if (!path) {
        promise->finish();
        return done;
    }
    m_files.readTextFile(*path).then(this, [this, promise](const host::Result<QString> &read) {
        if (read.ok()) {
            const QHash<QString, Entry> stored = fromText(read.value());
            // Entries already in memory win over the file, so a record made before the load
            // finishes is not overwritten. A failed read finishes with nothing added.
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                if (!m_entries.contains(it.key()))
                    m_entries.insert(it.key(), it.value());
        }
        promise->finish();
    });
    return done;
}

std::optional<InFlightLedger::Entry> InFlightLedger::entry(const QString &taskId) const
{
    const auto found = m_entries.constFind(taskId);
    if (found == m_entries.cend())
        return std::nullopt;
    return *found;
}

void InFlightLedger::record(const QString &taskId, const QString &remoteTaskId)
{
    // Replaces any entry for the task, whatever its remote id or state.
    m_entries.insert(taskId, { remoteTaskId, State::Running });
    save();
}

void InFlightLedger::markUnsaved(const QString &taskId, const QString &remoteTaskId)
{
    m_entries.insert(taskId, { remoteTaskId, State::Unsaved });
    save();
}

void InFlightLedger::forget(const QString &taskId, const QString &remoteTaskId)
{
    const auto found = m_entries.constFind(taskId);
    // An empty remoteTaskId removes the entry unconditionally. A non-matching one leaves it, so a
    // stale remote id cannot drop a newer entry.
    if (found == m_entries.cend() || (!remoteTaskId.isEmpty() && found->remoteTaskId != remoteTaskId))
        return;
    m_entries.remove(taskId);
    save();
}

QString InFlightLedger::toText(const QHash<QString, Entry> &entries)
{
    QStringList ids = entries.keys();
    std::sort(ids.begin(), ids.end()); // a stable file for the same entries
    QJsonArray tasks;
    for (const QString &id : std::as_const(ids)) {
        const Entry &e = entries.value(id);
        tasks.append(QJsonObject { { QStringLiteral("taskId"), id },
            { QStringLiteral("remoteTaskId"), e.remoteTaskId },
            { QStringLiteral("state"), stateText(e.state) } });
    }
    const QJsonObject root { { QStringLiteral("version"), 1 }, { QStringLiteral("tasks"), tasks } };
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

QHash<QString, InFlightLedger::Entry> InFlightLedger::fromText(const QString &text)
{
    QHash<QString, Entry> entries;
    // Text that is not a JSON object yields no entries. Rows missing either id are skipped, and
    // any state other than "unsaved" reads as running.
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    for (const QJsonValue &value : doc.object().value(QStringLiteral("tasks")).toArray()) {
        const QJsonObject o = value.toObject();
        const QString taskId = o.value(QStringLiteral("taskId")).toString();
        const QString remoteId = o.value(QStringLiteral("remoteTaskId")).toString();
        if (taskId.isEmpty() || remoteId.isEmpty())
            continue;
        const bool unsaved = o.value(QStringLiteral("state")).toString() == stateText(State::Unsaved);
        entries.insert(taskId, { remoteId, unsaved ? State::Unsaved : State::Running });
    }
    return entries;
}

void InFlightLedger::save()
{
    const auto path = filePath();
    if (!path)
        return;
    // The write is not awaited. A failure is only logged, and the in-memory map stays as it is.
    m_files.writeTextFile(*path, toText(m_entries)).then(this, [](const host::Status &status) {
        if (!status.ok())
            qCWarning(lcAgents).noquote() << "Failed to save the in-flight agent tasks:" << status.error();
    });
}

} // namespace tw::agents
