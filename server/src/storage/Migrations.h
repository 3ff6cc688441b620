#pragma once

namespace tw::server {

class SqliteDatabase;

// The schema, as numbered steps. The database's user_version records the last step applied;
// start-up applies the missing ones in order, each in its own transaction.
class Migrations {
public:
    static int latestVersion();
    // Brings `db` to the latest version. Throws SqliteError; refuses a database written by a
    // newer server (a higher version than this build knows).
    static void apply(SqliteDatabase &db);
};

} // namespace tw::server
