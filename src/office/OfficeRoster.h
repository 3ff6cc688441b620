#pragma once

#include "model/records/Agent.h"
#include "model/records/Task.h"
#include "model/records/Workspace.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace tw::office {

// The four rooms in reading order; the vault seats nobody.
enum class Room { Strategy, Management, Execution, Vault };

// The signed-in user as the office names them.
struct SignedInUser {
    QString id;
    QString firstName;
    QString fullName;
};

// Everything the office reads from the stores to seat the team.
struct RosterFacts {
    QList<model::Agent> agents; // in the agent list's order
    QList<model::Task> tasks;
    QList<model::WorkspaceUser> users;
    SignedInUser me;
};

// One person or agent at a desk.
struct Occupant {
    QString id; // "agent-{id}" or "human-{id}"
    QString teammateId;
    QString teammateType; // "agent" or "human"
    QString name;
    bool active = false;
    QColor colour;
    Room room = Room::Strategy;
    int slot = 0; // the desk, in the room's slot order

    bool operator==(const Occupant &) const = default;
};

// An agent whose current task is shown in the activity panels and the ticker.
struct InFlightAgent {
    QChar slot; // 'A' to 'D'
    model::Agent agent;
    QString taskId;
    QString taskTitle;

    bool operator==(const InFlightAgent &) const = default;
};

// The room an agent's role puts it in: by the role's last word, lower-cased — "director" or
// "strategist" sit in Strategy, "manager" in Management, anything else in Execution.
Room roomForRole(const QString &role);
// The colour of a role's department, by the role's first word; green for any other.
QColor roleColour(const QString &role);
// The colour every human occupant wears.
QColor humanColour();

// How many desks a room has (none in the vault).
int deskCount(Room room);

// A user is busy while a task assigned to them is in progress or in review.
bool isBusy(const QString &userId, const QList<model::Task> &tasks);
// The name a user's desk shows: their listed name, but for the signed-in user their first name
// (trimmed) when not blank, else their full name when not blank.
QString occupantName(const model::WorkspaceUser &user, const SignedInUser &me);

// The occupants shown, room by room in reading order and desk by desk: agents of each room in
// list order, then the humans that room seats (standby humans in Management, busy ones in
// Execution). Those beyond a room's last desk are left out.
QList<Occupant> seatOccupants(const RosterFacts &facts);

// The first four agents of Strategy, Management and Execution taken in that order, narrowed to
// those that are active on a task that exists and has a title; lettered A to D in that order.
QList<InFlightAgent> inFlightAgents(const RosterFacts &facts);

// The walk sheet a figure wears, by the sum of its id's character codes modulo 4:
// "lex", "nora", "pip" or "theo".
QString sheetFor(const QString &occupantId);

} // namespace tw::office
