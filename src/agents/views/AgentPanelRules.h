#pragma once

#include "cloud/ConnectorRecords.h"
#include "model/records/Agent.h"
#include "model/records/InputValues.h"
#include "model/records/Task.h"

#include <QList>
#include <QString>

namespace tw::agents {

// The rules of the agent panel that need no view. Pure functions, table-tested.

enum class PanelPhase { Form, Running, Done, Failed };

// "done" when the task has a non-blank output; "running" while its agent works on it (in
// progress with a remote task, being dispatched, or a task of the simulated run); "failed" after
// the panel's own run failed; otherwise "form". An agent task left in progress without a remote
// task (a required input was missing) shows the form, so the input can be filled and the task run.
PanelPhase panelPhase(const model::Task &task, bool dispatching, bool failedRun);
QString panelPhaseText(PanelPhase phase);

// The inputs with `generated` values filled in: a suggestion fills a field of the schema only
// when the field is empty or blank and the suggestion is not empty; typed values always stay.
model::InputValues fillGenerated(const QList<model::SkillInput> &schema, const model::InputValues &current,
    const model::InputValues &generated);

// The values worth saving: the non-blank ones, in schema order, then any others the task had.
model::InputValues nonBlankInputs(const QList<model::SkillInput> &schema, const model::InputValues &values);

// True when every required input of the schema has a non-blank value.
bool requiredInputsFilled(const QList<model::SkillInput> &schema, const model::InputValues &values);

// One line per event ("- 09:00 – 09:30 @ Room 4: Stand-up", "- All day: Offsite"), or
// "No events today." without events. Times are local hours and minutes.
QString calendarEventsText(const QList<cloud::CalendarEvent> &events);

} // namespace tw::agents
