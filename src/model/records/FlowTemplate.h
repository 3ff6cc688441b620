#pragma once

#include "model/records/AssigneeKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tw::model {

// One task definition inside a flow template.
struct TemplateTask {
    QString id; // "ttask-{ms}", or "ttask-{ms}-{i}" when a list is copied in at once
    QString title; // trimmed, not empty
    QString description; // trimmed
    int order = 0; // position in the template, from 0
    QStringList dependsOn; // ids of tasks of the same template
    std::optional<AssigneeKind> assigneeType; // null when unassigned
    std::optional<QString> agentId; // catalog slug, for an agent
    std::optional<QString> skillId; // for an agent
    std::optional<QString> humanId; // user id, for a person
    bool requiresReview = false;
    std::optional<QString> reviewerId; // only when requiresReview
    std::optional<QString> areaId; // area override for the tasks made from it

    bool operator==(const TemplateTask &) const = default;
};

// A reusable flow: an ordered set of task definitions.
struct FlowTemplate {
    QString id; // "tmpl-{ms}", or the id found in a flow file
    QString workspaceId;
    std::optional<QString> areaId;
    QString name = QStringLiteral("New Flow");
    QString description;
    QStringList tags;
    QList<TemplateTask> tasks;
    // Flows whose latest run must be completed before a new run of this one may start.
    QStringList flowDependsOnTemplateIds;
    QString createdAt;
    QString updatedAt;

    bool operator==(const FlowTemplate &) const = default;
};

} // namespace tw::model
