/*
 * Builds the system and user messages for an agent task. The system message casts the model as the
 * catalog agent. The user message lists the task title, the skill, the user's input values under
 * their labels and any context files, each quoted in a backtick fence long enough that its content
 * cannot end it.
 */
#include "TaskPrompt.h"

namespace tw::server {

namespace {

std::string textOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

std::string fenceFor(const std::string &text)
{
    size_t longest = 0;
    size_t run = 0;
    for (const char c : text) {
        // run counts consecutive backticks and resets on any other character; the longest run
        // decides the fence.
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // The fence is one backtick longer than the longest run and never shorter than three: text
    // with no backticks gets "```", and a file containing "````" gets five.
    return std::string(std::max<size_t>(3, longest + 1), '`');
}

Prompt taskPrompt(const Json &agent, const Json &skill, const std::string &title, const Json &input)
{
    Prompt prompt;
    prompt.system = "You are " + textOf(agent, "name") + ", " + textOf(agent, "role") + ". "
        + textOf(agent, "description")
        + "\nYou do work for a small team that hands tasks to you. Write the result of the task in Markdown, "
          "ready to be saved as a document. Answer with the result only, without remarks about yourself or "
          "the request.";

    std::string text = "# Task: " + title + "\n\n";
    text += "Skill: " + textOf(skill, "name") + "\n" + textOf(skill, "description") + "\n";

    const Json empty = Json::object();
    const Json &values
        = input.contains("userProvided") && input["userProvided"].is_object() ? input["userProvided"] : empty;
    const Json &schema = skill.contains("inputSchema") ? skill["inputSchema"] : empty;
    std::string inputs;
    // The skill's inputs in its own order, named by their labels; then anything else given.
    for (const auto &[key, field] : schema.items()) {
        const auto value = values.find(key);
        // A value that is missing, not a string or empty is skipped, so that input adds no
        // heading.
        if (value == values.end() || !value->is_string() || value->get<std::string>().empty())
            continue;
        inputs += "### " + textOf(field, "label") + "\n" + value->get<std::string>() + "\n\n";
    }
    for (const auto &[key, value] : values.items()) {
        // Keys already written from the schema are skipped; the rest appear under their raw key,
        // since they have no label.
        if (schema.contains(key) || !value.is_string() || value.get<std::string>().empty())
            continue;
        inputs += "### " + key + "\n" + value.get<std::string>() + "\n\n";
    }
    // With no usable values, the whole Inputs section is left out.
    if (!inputs.empty())
        text += "\n## Inputs\n\n" + inputs;

    const Json *files = nullptr;
    // Files are used only when input.context.files is an array; a missing or malformed context
    // means no files section.
    if (input.contains("context") && input["context"].is_object() && input["context"].contains("files")
        && input["context"]["files"].is_array())
        files = &input["context"]["files"];
    if (files && !files->empty()) {
        text += "\n## Context files\n\nThe team's own documents, for background.\n\n";
        for (const Json &file : *files) {
            const std::string content = textOf(file, "content");
            const std::string fence = fenceFor(content);
            text += "### " + textOf(file, "path") + "\n" + fence + "markdown\n" + content + "\n" + fence
                + "\n\n";
        }
    }
    text += "\nWrite the result now, in Markdown.";
    prompt.user = std::move(text);
    return prompt;
}

} // namespace tw::server
