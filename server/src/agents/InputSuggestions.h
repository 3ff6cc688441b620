#pragma once

#include "http/HttpResponse.h"
#include "http/Result.h"
#include "providers/ProviderApi.h"

namespace tw::server {

// Suggested values for a skill's inputs: the prompt that asks a model for them, and the
// cleaning of whatever it answered into {"inputs": {key: text}}.
namespace InputSuggestions {

// Asks for one JSON object with a text value per input of `request["inputSchema"]`, given the
// skill, the task, its project and its sibling tasks (the generate-inputs request body, checked).
Prompt prompt(const Json &request);

// The model's reply as {"inputs": {...}}: the JSON object found in it (bare, inside a fenced
// block or inside prose), keys of `schema` only, in the schema's order, values as trimmed text
// (numbers and true/false written out, lists of texts joined by ", "; empty values, nulls and
// nested objects dropped). A reply with no JSON object in it fails with 502 and a sentence.
Result<Json> clean(const std::string &reply, const Json &schema);

} // namespace InputSuggestions
} // namespace tw::server
