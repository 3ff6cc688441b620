/*
 * Pure helpers for the agent panel: which phase to show for a task, how generated suggestions
 * merge into typed inputs, which inputs are kept, whether required ones are present, and how
 * calendar events become text. Throughout, blank means empty after trimming, so a value of only
 * spaces counts as missing.
 */
#include "agents/views/AgentPanelRules.h"

#include "agents/simulation/SimulatedDocuments.h"

#include <QDateTime>

namespace tw::agents {

PanelPhase panelPhase(const model::Task &task, bool dispatching, bool failedRun)
{
    // Output outranks every other state: a task with non-blank output is Done even if it is still
    // marked in progress or the run failed.
    if (task.output && !task.output->trimmed().isEmpty())
        return PanelPhase::Done;
    // In progress alone is not enough. Without a remote task, an active dispatch or the simulated
    // run's id, the task falls through to Failed or Form.
    if (task.status == model::TaskStatus::InProgress
        && (task.serverTaskId || dispatching || task.workflowRunId == simulatedRunId))
        return PanelPhase::Running;
    return failedRun ? PanelPhase::Failed : PanelPhase::Form;
}

QString panelPhaseText(PanelPhase phase)
{
    switch (phase) {
    case PanelPhase::Running:
        return QStringLiteral("running");
    case PanelPhase::Done:
        return QStringLiteral("done");
    case PanelPhase::Failed:
        return QStringLiteral("failed");
    case PanelPhase::Form:
        break;
    }
    // Form leaves the switch and reaches this return, which also catches any value outside the
    // enum.
    return QStringLiteral("form");
}

model::InputValues fillGenerated(const QList<model::SkillInput> &schema, const model::InputValues &current,
    const model::InputValues &generated)
{
    // Starts from a copy of current, so values whose names are not in the schema come through
    // unchanged.
    model::InputValues filled = current;
    for (const model::SkillInput &field : schema) {
        const QString suggestion = generated.value(field.name);
        // Example: current {topic: "  "} and generated {topic: "AI"} gives topic "AI" because the
        // typed value is blank. Current {topic: "ML"} keeps "ML".
        if (suggestion.isEmpty() || !current.value(field.name).trimmed().isEmpty())
            continue;
        filled.set(field.name, suggestion);
    }
    return filled;
}

model::InputValues nonBlankInputs(const QList<model::SkillInput> &schema, const model::InputValues &values)
{
    model::InputValues kept;
    for (const model::SkillInput &field : schema) {
        const QString value = values.value(field.name);
        if (!value.trimmed().isEmpty())
            kept.set(field.name, value);
    }
    // The second pass adds non-blank values whose names are not in the schema. The contains check
    // skips names the schema pass already kept.
    for (const auto &[name, value] : values)
        if (!kept.contains(name) && !value.trimmed().isEmpty())
            kept.set(name, value);
    return kept;
}

bool requiredInputsFilled(const QList<model::SkillInput> &schema, const model::InputValues &values)
{
    // An empty schema has nothing required, so the result is true.
    for (const model::SkillInput &field : schema)
        if (field.required && values.value(field.name).trimmed().isEmpty())
            return false;
    return true;
}

namespace {

QString localTime(const QString &isoDateTime)
{
    // Text that does not parse is shown as given. A valid time is converted to local time and cut
    // to hours and minutes.
    const QDateTime at = QDateTime::fromString(isoDateTime, Qt::ISODateWithMs);
    return at.isValid() ? at.toLocalTime().toString(QStringLiteral("HH:mm")) : isoDateTime;
}

QString eventLine(const cloud::CalendarEvent &event)
{
    QString line = QStringLiteral("- ");
    if (event.isAllDay) {
        line += QStringLiteral("All day");
    } else {
        line += localTime(event.start);
        // An empty end leaves only the start, as in "- 09:00: Stand-up".
        if (!event.end.isEmpty())
            line += QStringLiteral(" – ") + localTime(event.end);
    }
    // The location is skipped when it is absent or empty.
    if (event.location && !event.location->isEmpty())
        line += QStringLiteral(" @ ") + *event.location;
    return line + QStringLiteral(": ") + event.title;
}

} // namespace

QString calendarEventsText(const QList<cloud::CalendarEvent> &events)
{
    if (events.isEmpty())
        return QStringLiteral("No events today.");
    QStringList lines;
    for (const cloud::CalendarEvent &event : events)
        lines << eventLine(event);
    return lines.join(QLatin1Char('\n'));
}

} // namespace tw::agents
