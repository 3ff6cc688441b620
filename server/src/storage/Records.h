#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tw::server {

// Rows as the storage hands them to the API. Times are milliseconds since the epoch;
// text is UTF-8.

struct UserRecord {
    std::string id;
    std::string email; // as typed at sign-up; matched case-insensitively
    std::string firstName;
    std::string lastName;
    std::string passwordHash; // Argon2id string from libsodium
    std::int64_t createdAt = 0;
};

struct SessionRecord {
    std::string id;
    std::string userId;
    std::int64_t createdAt = 0;
    std::int64_t expiresAt = 0;
    bool revoked = false;
};

struct WorkspaceRecord {
    std::string id;
    std::string name;
    std::optional<std::string> description;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

struct MemberRecord {
    std::string userId;
    std::string role; // "owner", "admin", "member" or "viewer"
    std::int64_t joinedAt = 0;
    std::string firstName;
    std::string lastName;
    std::string email;
};

struct InviteRecord {
    std::string id;
    std::string workspaceId;
    std::string code;
    std::string role;
    std::optional<std::string> email;
    std::optional<std::string> recipientName;
    std::string inviterId;
    std::string inviterName;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> expiresAt; // none: never expires
    int maxUses = 1;
    int useCount = 0;
    bool revoked = false;
};

struct ProviderKeyRecord {
    std::string id;
    std::string userId;
    std::string provider; // "anthropic" or "openai"
    std::optional<std::string> label;
    std::string fingerprint;
    bool isDefault = false;
    std::string status; // "active", "invalid"
    std::int64_t createdAt = 0;
    std::string sealedKey; // KeyVault output: nonce and ciphertext, never the key itself
};

// An agent task: one provider run for one user. `input` is the request's input object as JSON
// text (the user's values and the context files), kept as sent.
struct TaskRecord {
    std::string id;
    std::string userId;
    std::string agentId; // the catalog agent's "id"
    std::string taskType; // the skill's "id"
    std::string title;
    std::string input;
    std::string keyId; // the provider key the run uses
    std::string status; // "queued", "running", "completed", "failed" or "cancelled"
    int runs = 0; // how often a run started (a server stopped mid-run starts it again)
    std::optional<std::string> result; // markdown; written once
    std::optional<std::string> errorMessage;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> startedAt;
    std::optional<std::int64_t> completedAt;
    std::optional<std::int64_t> acknowledgedAt;
};

struct SyncRecord {
    bool configured = false;
    bool enabled = false;
    std::optional<std::string> salt;
    std::int64_t storageUsed = 0;
    std::int64_t storageLimit = 5368709120LL; // 5 GiB per workspace
    std::optional<std::int64_t> lastSyncAt;
};

} // namespace tw::server
