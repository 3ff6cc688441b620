#pragma once

#include "model/records/FlowTemplate.h"
#include "vault/FrontMatter.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <optional>

namespace tw::vault {

// The fields a flow file wins on.
struct TemplateUpdate {
    QString id;
    QString name;
    QString description;
    QList<model::TemplateTask> tasks;
    QStringList flowDependsOnTemplateIds;

    bool operator==(const TemplateUpdate &) const = default;
};

struct TemplateChanges {
    QList<model::FlowTemplate> additions; // templates found only on disk
    QList<TemplateUpdate> updates;
    QStringList deletions; // ids of known templates whose file is gone

    bool operator==(const TemplateChanges &) const = default;
};

// The header's `tasks` as template tasks; nothing when missing or not a JSON list.
std::optional<QList<model::TemplateTask>> parseTemplateTasks(const FrontMatter &header);
// The header's `flowDependsOnTemplateIds`; nothing when missing or not a JSON list of strings.
std::optional<QStringList> parseFlowDependencies(const FrontMatter &header);
// Whether two task lists are the same as the flow file writes them (the area override,
// which the file does not hold, is not compared).
bool sameTemplateTasks(const QList<model::TemplateTask> &a, const QList<model::TemplateTask> &b);

// Compares the files in {workspace folder}/Flows with the workspace's known templates.
// No Flows folder: every known template is a deletion. A known template whose file holds
// no readable `tasks` or `flowDependsOnTemplateIds` keeps its current list, so a typo in a
// file never empties a template. A new template's missing times are `now`. Synchronous; the
// overload runs it on `pool`.
TemplateChanges readTemplateChanges(const QString &workspaceFolder, const QString &workspaceId,
    const QList<model::FlowTemplate> &known, const QString &now);
QFuture<TemplateChanges> readTemplateChanges(QThreadPool *pool, const QString &workspaceFolder,
    const QString &workspaceId, const QList<model::FlowTemplate> &known, const QString &now);

} // namespace tw::vault
