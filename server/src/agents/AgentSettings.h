#pragma once

#include "providers/ProviderCall.h"

#include <string>

namespace tw::server {

// How the server runs agent tasks; every value has a flag (see ServerConfig).
struct AgentSettings {
    int workers = 8; // provider calls in flight at once, all users together
    int tasksPerUser = 2; // running tasks of one user at once; the rest wait their turn
    int maxRunsPerTask = 3; // runs a task may start (a stopped server starts it again)
    int retentionDays = 30; // acknowledged tasks are deleted after this many days
    std::string anthropicModel = "claude-sonnet-4-5";
    std::string openaiModel = "gpt-4o";
    int maxTokens = 4096;
    RetryPolicy retry;
};

} // namespace tw::server
