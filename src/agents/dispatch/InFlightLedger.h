#pragma once

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tw::host {
class FileService;
}

namespace tw::agents {

// Which remote agent task belongs to which local task, kept on disk in the vault's own data
// folder (keelhouse/agent-tasks.json, never synced or watched) so that the polling resumes and
// the result is delivered after the application restarts. The task files stay as they are: the
// remote id lives only here and in memory.
//
// Writes go through the stores' file service, so they are ordered with the task file writes.
// UI thread only.
class InFlightLedger : public QObject {
    Q_OBJECT
public:
    enum class State {
        Running, // the remote task runs for the local task
        Unsaved, // its result was handed to the task and is not confirmed on disk yet
    };
    struct Entry {
        QString remoteTaskId;
        State state = State::Running;

        bool operator==(const Entry &) const = default;
    };

    // `vaultPath` gives the current vault folder, nothing while there is none (the ledger then
    // lives in memory only).
    InFlightLedger(host::FileService &files, std::function<std::optional<QString>()> vaultPath,
        QObject *parent = nullptr);

    // Reads the file of the current vault and adds its entries to those recorded since; resolves
    // when done (a missing or unreadable file adds nothing).
    QFuture<void> load();

    const QHash<QString, Entry> &entries() const { return m_entries; }
    std::optional<Entry> entry(const QString &taskId) const;

    void record(const QString &taskId, const QString &remoteTaskId);
    void markUnsaved(const QString &taskId, const QString &remoteTaskId);
    // Drops the entry of `taskId`; with `remoteTaskId`, only while it is still that remote task's.
    void forget(const QString &taskId, const QString &remoteTaskId = QString());

    // The file's text for these entries, and the entries read from such a text (tolerant: bad
    // entries are skipped).
    static QString toText(const QHash<QString, Entry> &entries);
    static QHash<QString, Entry> fromText(const QString &text);

private:
    void save();
    std::optional<QString> filePath() const;

    host::FileService &m_files;
    std::function<std::optional<QString>()> m_vaultPath;
    QHash<QString, Entry> m_entries; // local task id -> its remote task
};

} // namespace tw::agents
