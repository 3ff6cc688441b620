#pragma once

// A team to fill the office with, shared by the office's tests and its benchmark: thirteen agents
// over the three working rooms (a fifth director who gets no desk), four people of whom two are
// busy, and the tasks that keep them so. Two directors are in flight; a third is active on a task
// that no longer exists.

#include "model/records/Agent.h"
#include "model/records/Task.h"
#include "model/records/Workspace.h"
#include "model/stores/Stores.h"

#include <QStringList>

namespace tw::test {

inline model::Agent officeAgent(const QString &id, const QString &name, const QString &role)
{
    model::Agent a;
    a.id = id;
    a.name = name;
    a.role = role;
    a.avatarInitials = model::avatarInitials(name);
    a.skills = { QStringLiteral("Research"), QStringLiteral("Positioning"), QStringLiteral("Copywriting"),
        QStringLiteral("Editing") };
    return a;
}

inline model::Task officeTask(const QString &id, const QString &title, const QString &status,
    const QString &assigneeType, const QString &assigneeId)
{
    model::Task t;
    t.id = id;
    t.title = title;
    t.status = model::TaskStatus::fromText(status);
    t.assigneeType = model::assigneeKindFromText(assigneeType);
    t.assigneeId = assigneeId;
    t.createdAt = t.updatedAt = QStringLiteral("2026-12-16T09:00:00.000Z");
    return t;
}

// `extraAgents` more engineers join Execution's queue (not shown: its desks are taken).
inline void seedOffice(stores::Stores &stores, int extraAgents = 0)
{
    QList<model::Agent> agents {
        officeAgent("nova", "Nova", "Creative Director"),
        officeAgent("sage", "Sage", "Finance Strategist"),
        officeAgent("orion", "Orion", "Product Director"),
        officeAgent("vera", "Vera", "Design Director"),
        officeAgent("atlas", "Atlas", "Operations Director"),
        officeAgent("maya", "Maya", "Marketing Manager"),
        officeAgent("otto", "Otto", "Operations Manager"),
        officeAgent("finn", "Finn", "Finance Manager"),
        officeAgent("pia", "Pia", "Product Manager"),
        officeAgent("eli", "Eli", "Engineering Lead"),
        officeAgent("dana", "Dana", "Design Lead"),
        officeAgent("rex", "Rex", "Marketing Specialist"),
        officeAgent("ivy", "Ivy", "Engineering Analyst"),
    };
    for (int i = 0; i < extraAgents; ++i)
        agents.append(officeAgent(QStringLiteral("eng-%1").arg(i), QStringLiteral("Eng %1").arg(i),
            QStringLiteral("Engineering Specialist")));
    const auto activate = [&](const QString &id, const QString &taskId) {
        for (model::Agent &a : agents) {
            if (a.id == id) {
                a.status = model::AgentStatus::Active;
                a.activeTaskId = taskId;
            }
        }
    };
    activate("nova", "task-brief");
    activate("orion", "task-roadmap");
    activate("vera", "task-gone"); // deleted: a lit desk, no panel
    activate("eli", "task-api"); // not among the first four: a lit desk, no panel
    stores.agents().setAgents(agents);

    stores.workspaces().setMembers({},
        { { "u-me", "Robin Vale", "robin@acme.test", {} }, { "u-sam", "Sam Lee", "sam@acme.test", {} },
            { "u-ana", "Ana Ruiz", "ana@acme.test", {} }, { "u-kit", "Kit Moreau", "kit@acme.test", {} } });
    stores.workspaces().setSignedInUserId("u-me");
    stores.tasks().setTasks({
        officeTask("task-brief", "Q3 positioning brief", "in_progress", "agent", "nova"),
        officeTask("task-roadmap", "Roadmap for the mobile app", "in_progress", "agent", "orion"),
        officeTask("task-api", "Harden the checkout API", "in_progress", "agent", "eli"),
        officeTask("task-deck", "Investor deck", "in_progress", "human", "u-sam"),
        officeTask("task-copy", "Landing page copy", "review", "human", "u-ana"),
        officeTask("task-done", "Old report", "completed", "human", "u-kit"),
    });
}

} // namespace tw::test
