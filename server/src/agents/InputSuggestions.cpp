/*
 * Builds the prompt that asks a model to suggest values for a skill's inputs, and turns the
 * model's free-form reply into {"inputs": {...}}. prompt writes the skill, each input's label and
 * kind, the task, its project and its sibling tasks into one user message. clean first looks for a
 * JSON object inside a fenced block, then anywhere in the reply, and keeps only the schema's keys
 * whose values reduce to text.
 */
#include "InputSuggestions.h"

#include <QString>

namespace tw::server::InputSuggestions {

namespace {

// A missing key and a non-string value both read as "", so callers can concatenate the result
// without checking it.
std::string textOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Trims through QString, so Unicode whitespace is removed as well as ASCII spaces.
std::string trimmed(const std::string &text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

// The first fenced block's content ("```json ... ```" or "``` ... ```"), when there is one.
std::optional<std::string> fencedBlock(const std::string &reply)
{
    const size_t open = reply.find("```");
    if (open == std::string::npos)
        return std::nullopt;
    // The opening fence's line must end in a newline; a one-line "```{...}```" yields nothing here
    // and is left to the whole-reply search.
    const size_t lineEnd = reply.find('\n', open);
    if (lineEnd == std::string::npos)
        return std::nullopt;
    const size_t close = reply.find("```", lineEnd);
    // The content runs from after that newline to the next fence, or to the end when the fence is
    // unclosed; "```json\n{\"a\":1}\n```" gives "{\"a\":1}\n".
    return reply.substr(lineEnd + 1, close == std::string::npos ? std::string::npos : close - lineEnd - 1);
}

// The first balanced {...} in `text` that parses as a JSON object.
std::optional<Json> firstObject(const std::string &text)
{
    // Each '{' is tried as a start in turn; if the balanced span from it does not parse as an
    // object, the next '{' after it is tried, so in "{x {\"a\":1}}" the outer span fails and
    // {"a":1} is returned.
    for (size_t start = text.find('{'); start != std::string::npos; start = text.find('{', start + 1)) {
        int depth = 0;
        bool inString = false;
        bool escaped = false;
        for (size_t i = start; i < text.size(); ++i) {
            const char c = text[i];
            // Quotes and escapes are tracked so that braces inside JSON strings do not change the
            // depth.
            if (inString) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == '"')
                inString = true;
            else if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0) {
                Json parsed = Json::parse(text.substr(start, i - start + 1), nullptr, false);
                if (parsed.is_object())
                    return parsed;
                break;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> asText(const Json &value)
{
    if (value.is_string()) {
        const std::string text = trimmed(value.get<std::string>());
        return text.empty() ? std::nullopt : std::optional<std::string>(text);
    }
    // Scalars are written as JSON text: 3 becomes "3" and true becomes "true".
    if (value.is_number() || value.is_boolean())
        return value.dump();
    // Only scalar items are joined, and blank strings are skipped: ["a", 2, {}, " "] gives "a, 2";
    // an array with nothing left, like null or an object, gives no value.
    if (value.is_array()) {
        std::string joined;
        for (const Json &item : value) {
            const auto text = item.is_array() || item.is_object() ? std::nullopt : asText(item);
            if (!text)
                continue;
            joined += (joined.empty() ? "" : ", ") + *text;
        }
        return joined.empty() ? std::nullopt : std::optional<std::string>(joined);
    }
    return std::nullopt;
}

} // namespace

Prompt prompt(const Json &request)
{
    Prompt out;
    out.system = "You help fill in the inputs of a task for an AI agent. Answer with one JSON object and "
                 "nothing else: its keys are the input keys given, each value a short text suggestion. Leave "
                 "out inputs you cannot suggest a sensible value for.";
    std::string text
        = "Skill: " + textOf(request, "skillName") + "\n" + textOf(request, "skillDescription") + "\n\n";
    text += "Inputs (key: label, kind):\n";
    for (const auto &[key, field] : request["inputSchema"].items()) {
        // Each input becomes a line such as "- tone: Tone, one line (friendly)"; a "textarea"
        // field asks for "a few lines" instead.
        text += "- " + key + ": " + textOf(field, "label")
            + (textOf(field, "type") == "textarea" ? ", a few lines" : ", one line");
        const std::string placeholder = textOf(field, "placeholder");
        if (!placeholder.empty())
            text += " (" + placeholder + ")";
        text += "\n";
    }
    text += "\nTask: " + textOf(request, "taskTitle") + "\n";
    if (!textOf(request, "taskDescription").empty())
        text += textOf(request, "taskDescription") + "\n";
    text += "\nProject: " + textOf(request, "projectName") + "\n";
    if (!textOf(request, "projectDescription").empty())
        text += "Description: " + textOf(request, "projectDescription") + "\n";
    if (!textOf(request, "projectGoal").empty())
        text += "Goal: " + textOf(request, "projectGoal") + "\n";
    if (request.contains("siblingTasks") && request["siblingTasks"].is_array()
        && !request["siblingTasks"].empty()) {
        text += "\nOther tasks of the same run:\n";
        for (const Json &sibling : request["siblingTasks"]) {
            text += "- " + textOf(sibling, "title");
            if (!textOf(sibling, "description").empty())
                text += ": " + textOf(sibling, "description");
            text += "\n";
        }
    }
    text += "\nAnswer with the JSON object only.";
    out.user = std::move(text);
    return out;
}

Result<Json> clean(const std::string &reply, const Json &schema)
{
    if (trimmed(reply).empty())
        return HttpResponse::error(502, "The model gave an empty answer. Try again.");
    std::optional<Json> found;
    // A fenced block takes precedence over objects in the surrounding prose; the whole reply is
    // searched only when the block holds none.
    if (const auto block = fencedBlock(reply))
        found = firstObject(*block);
    if (!found)
        found = firstObject(reply);
    if (!found)
        return HttpResponse::error(502, "The model did not answer with input values. Try again.");
    Json inputs = Json::object();
    // The loop walks the schema, not the reply, so keys the model made up are dropped, and inputs
    // it left out or gave no text for stay absent.
    for (const auto &[key, field] : schema.items()) {
        const auto value = found->find(key);
        if (value == found->end())
            continue;
        if (const auto text = asText(*value))
            inputs[key] = *text;
    }
    return Json { { "inputs", inputs } };
}

} // namespace tw::server::InputSuggestions
