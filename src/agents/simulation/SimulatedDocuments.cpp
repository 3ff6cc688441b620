/*
 * Holds the prepared markdown results of the four simulated tasks and maps each task id to its
 * text. The texts are kept as raw UTF-8 literals and converted to QString once, into a
 * function-local table, on the first lookup. SimulationEngine writes the found text into the
 * task's output when the simulated work finishes; an unknown id yields nothing, and the output is
 * then left unchanged.
 */
#include "agents/simulation/SimulatedDocuments.h"

#include <QHash>

namespace tw::agents {

namespace {

// Result of sim-task-001: a strategy document with vision, market opportunity, goals, target users
// and success metrics. It is a raw string literal, so the markdown's line breaks stay as written.
// The em dash in the heading is one reason the text is decoded as UTF-8.
const char *strategy = R"(# Strategy Document — Mobile App v2.0

## Vision

Make the phone the place where small teams actually finish work: quick to open, calm to read and
ready offline on the train.

## Market Opportunity

Teams of five to fifty people juggle chat, spreadsheets and to-do apps. Most tools are built for
the desk; the moments between meetings happen on the phone.

- Mobile sessions already make up 41 % of weekly activity.
- Competing apps treat mobile as a read-only companion.
- Agents that report back on their own make short check-ins worth it.

## Goals

1. Reach feature parity for the daily loop: review, comment, complete.
2. Cut the time from notification to action below ten seconds.
3. Ship the agent inbox so results can be approved on the go.

## Target Users

- Team leads who approve work between meetings.
- Field staff who update tasks away from a laptop.
- Founders who want a morning overview in one screen.

## Success Metrics

- Weekly active mobile users up 30 % within a quarter of launch.
- Median review turnaround under two hours.
- App store rating of 4.6 or better.
)";

// Result of sim-task-002: a requirements document with user stories grouped by workflow,
// collaboration and AI features, followed by numbered acceptance criteria and what is left out of
// the release.
const char *requirements = R"(# Product Requirements Document — Mobile App v2.0

## Overview

Version 2.0 brings the daily working loop to the phone and lets people act on agent results
without opening the desktop app.

## User Stories

### Core Workflow

- As a team member I see my tasks for today on opening the app.
- As a team member I move a task to done with one swipe.

### Collaboration

- As a reviewer I read a result and approve it or send it back with a comment.
- As a teammate I mention a colleague and they are notified at once.

### AI Features

- As a lead I see which agents are busy and what they are working on.
- As a lead I re-run an agent task with changed inputs.

## Acceptance Criteria

1. Every story above works offline and syncs within a minute of reconnecting.
2. A review decision reaches the desktop within five seconds when online.
3. Screens meet the contrast and touch-target guidelines of both platforms.

## Out of Scope (v2.0)

- Editing flow templates.
- Workspace administration and billing.
- Tablet-specific layouts.
)";

// Result of sim-task-003: a design handoff listing the deliverables, the screens designed, how the
// design tokens were applied, and notes for the developers.
const char *mockups = R"(# Design Mockups — Mobile App v2.0

## Deliverables Completed

- High-fidelity screens for phone, light and dark.
- A clickable prototype of the review loop.
- Redlines for every new component.

## Screens Designed

1. Today: tasks due and results waiting for review.
2. Task detail with output, comments and the status sheet.
3. Agent inbox with busy and idle teammates.
4. Notifications grouped by project.

## Design Tokens Applied

- Colours, radii and type scale follow the desktop theme.
- Status colours reuse the board's palette so states read the same everywhere.
- Spacing moves to an eight-point grid for touch.

## Handoff Notes

Components are named as in the design system. Motion specs sit beside each prototype flow; the
swipe-to-complete gesture has a fallback button for accessibility.
)";

// Result of sim-task-004: a build report with an implementation summary, what was built per area,
// test coverage and known issues.
const char *build = R"(# Feature Build — Mobile App v2.0

## Implementation Summary

The release adds the daily loop, review on the go and the agent inbox on top of the existing sync
layer. No server changes were needed beyond two new notification types.

## What Was Built

### Task Management

- Today view with sections for overdue, due and waiting for review.
- Swipe actions for complete and snooze.

### Collaboration

- Comment threads with mentions and push notifications.
- Approve and send-back actions on review tasks.

### AI Assistant

- Agent inbox listing running and finished work.
- Re-run with edited inputs from the task sheet.

## Test Coverage

1. Unit tests for the sync queue and conflict handling.
2. UI tests for the review loop on both platforms.
3. A week of internal dogfooding with daily builds.

## Known Issues

- Very long outputs scroll slowly on older phones.
- Offline mentions are sent only after the app is reopened.
)";

} // namespace

// The lookup is exact, so ids differ only in case or with spaces find nothing.
std::optional<QString> simulatedOutput(const QString &taskId)
{
    // A function-local static is built once, on the first call; C++ makes that initialisation
    // thread-safe. Later calls only look up the table.
    static const QHash<QString, QString> documents {
        { QStringLiteral("sim-task-001"), QString::fromUtf8(strategy) },
        { QStringLiteral("sim-task-002"), QString::fromUtf8(requirements) },
        { QStringLiteral("sim-task-003"), QString::fromUtf8(mockups) },
        { QStringLiteral("sim-task-004"), QString::fromUtf8(build) },
    };
    const auto found = documents.constFind(taskId);
    // Any id outside the four keys ends here, including an empty id.
    if (found == documents.cend())
        return std::nullopt;
    return *found;
}

} // namespace tw::agents
