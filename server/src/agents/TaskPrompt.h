#pragma once

#include "http/HttpResponse.h"
#include "providers/ProviderApi.h"

namespace tw::server {

// The prompt of an agent task: the catalog agent (who it is), the skill (what is asked, with
// the labels of its inputs), the user's values and the context files with their paths; the
// model is asked for a markdown result and nothing else.
// `input` is the task's input object: {"userProvided": {...}, "context": {"files": [...]}}.
Prompt taskPrompt(const Json &agent, const Json &skill, const std::string &title, const Json &input);

// A fence of backticks longer than any run of backticks in `text`, so quoted files cannot
// close it early.
std::string fenceFor(const std::string &text);

} // namespace tw::server
