#pragma once

#include "work/language/ProjectDescriptionReader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tw::language {

struct RunRef {
    QString id;
    QString projectId;
};

struct SkillRef {
    QString id;
    QString name;
    QString description;
};

struct AgentRef {
    QString id;
    QString name;
    QString role;
    QList<SkillRef> skills; // of the agent's catalog entry
};

enum class IntentAssignee { None, Agent, Human };

struct TaskIntent {
    QString title;
    QString runId; // empty when there is no run at all
    std::optional<QString> assigneeId;
    IntentAssignee assigneeType = IntentAssignee::None;
    std::optional<QString> skillId;
};

// How well `reference` is found in `text`, 0 … 1: 1 when equal (case-insensitive), 0.9 when
// contained, else 0.75 × the share of the reference's words (over two letters) found among the
// text's words. 0 for a blank reference.
double textSimilarity(const QString &text, const QString &reference);

// The one or two words after each mention word ("ask nova", "cc sam lee", "@ ana"), lower case,
// left to right without overlap.
QStringList mentionsIn(const QString &text);

// The task-intent reader with its references (every agent's name, role and skills, every person
// and project) prepared once, for reading several requests against the same lists — the
// new-task dialog makes one when it opens. Copies share the prepared references.
class TaskIntentReader {
public:
    TaskIntentReader(const QList<RunRef> &runs, const QList<NamedRef> &projects,
        const QList<AgentRef> &agents, const QList<NamedRef> &people);

    // As readTaskIntent below, against the lists given at construction.
    TaskIntent read(const QString &text) const;

private:
    struct Prepared;

    std::shared_ptr<Prepared> m_prepared;
};

// Reads a request ("ask Nova to draft the launch email for the Website relaunch project") into a
// task title, a run of the project it names (else the last run), and the best-scoring agent or
// person with the agent's best skill. `runs` are in store order.
TaskIntent readTaskIntent(const QString &text, const QList<RunRef> &runs, const QList<NamedRef> &projects,
    const QList<AgentRef> &agents, const QList<NamedRef> &people);

} // namespace tw::language
