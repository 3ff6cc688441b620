#include "Migrations.h"

#include "storage/SqliteDatabase.h"

#include <array>
#include <string>

namespace tw::server {

namespace {

// Never edit a step once released; add a new one.
const std::array<const char *, 4> kSteps = {
    // 1: accounts, sessions, workspaces, members, invites, provider keys, sync settings
    R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL,
  email_key TEXT NOT NULL UNIQUE,
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  token_hash TEXT NOT NULL UNIQUE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE workspaces (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE members (
  workspace_id TEXT NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('owner', 'admin', 'member', 'viewer')),
  joined_at INTEGER NOT NULL,
  PRIMARY KEY (workspace_id, user_id)
);
CREATE INDEX members_user ON members(user_id);
CREATE TABLE invites (
  id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  code TEXT NOT NULL UNIQUE,
  role TEXT NOT NULL,
  email TEXT,
  recipient_name TEXT,
  inviter_id TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER,
  max_uses INTEGER NOT NULL,
  use_count INTEGER NOT NULL DEFAULT 0,
  revoked INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX invites_workspace ON invites(workspace_id);
CREATE TABLE provider_keys (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  provider TEXT NOT NULL,
  label TEXT,
  fingerprint TEXT NOT NULL,
  is_default INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL,
  sealed_key TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX provider_keys_user ON provider_keys(user_id);
CREATE TABLE sync_settings (
  workspace_id TEXT PRIMARY KEY REFERENCES workspaces(id) ON DELETE CASCADE,
  salt TEXT NOT NULL,
  enabled INTEGER NOT NULL DEFAULT 1,
  storage_used INTEGER NOT NULL DEFAULT 0,
  storage_limit INTEGER NOT NULL DEFAULT 5368709120,
  last_sync_at INTEGER,
  created_at INTEGER NOT NULL
);
)sql",
    // 2: agent tasks, the runner's durable queue
    R"sql(
CREATE TABLE tasks (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  agent_id TEXT NOT NULL,
  task_type TEXT NOT NULL,
  title TEXT NOT NULL,
  input TEXT NOT NULL,
  key_id TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('queued', 'running', 'completed', 'failed', 'cancelled')),
  runs INTEGER NOT NULL DEFAULT 0,
  result TEXT,
  error_message TEXT,
  created_at INTEGER NOT NULL,
  started_at INTEGER,
  completed_at INTEGER,
  acknowledged_at INTEGER
);
CREATE INDEX tasks_user ON tasks(user_id, created_at);
CREATE INDEX tasks_status ON tasks(status, created_at);
CREATE INDEX tasks_acknowledged ON tasks(acknowledged_at) WHERE acknowledged_at IS NOT NULL;
)sql",
    // 3: collaboration rooms, each document's log of Yjs updates (compacted from time to time)
    R"sql(
CREATE TABLE room_updates (
  room TEXT NOT NULL,
  seq INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY (room, seq)
) WITHOUT ROWID;
)sql",
    // 4: the encrypted sync copies: one row per stored blob (its bytes are a file), the manifest's
    // row carrying the version that conditional manifest writes compare
    R"sql(
CREATE TABLE sync_blobs (
  scope TEXT NOT NULL,
  name TEXT NOT NULL,
  size INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (scope, name)
);
)sql",
};

// Reads the schema version stored in the database header; a fresh file reports 0, so every step
// runs.
int currentVersion(SqliteDatabase &db)
{
    auto &st = db.prepare("PRAGMA user_version");
    // A missing row is read as version 0.
    const int version = st.step() ? int(st.integer(0)) : 0;
    st.reset();
    return version;
}

} // namespace

int Migrations::latestVersion()
{
    // Step n sits at index n - 1, so the array length is the highest version; four scripts give 4.
    return int(kSteps.size());
}

void Migrations::apply(SqliteDatabase &db)
{
    const int version = currentVersion(db);
    // A version above the array's length means the file holds tables this build does not know, so
    // start-up stops with this message rather than using it.
    if (version > latestVersion())
        throw SqliteError("the database has schema version " + std::to_string(version)
            + " but this server only knows up to " + std::to_string(latestVersion())
            + "; use a newer server");
    // Example: a database at version 2 with four steps runs kSteps[2] and kSteps[3], recording 3
    // and then 4.
    for (int step = version; step < latestVersion(); ++step) {
        // Script and version bump share one transaction: if the script throws, both roll back and
        // the next start retries the same step.
        db.transaction([&] {
            // exec rather than prepare, because sqlite3_exec runs every statement in the string
            // and a script holds several CREATE statements.
            db.exec(kSteps[size_t(step)]);
            db.exec("PRAGMA user_version = " + std::to_string(step + 1));
        });
    }
}

} // namespace tw::server
