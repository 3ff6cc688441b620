/*
 * Seats the team in the office and picks the agents shown in the activity panels, from the agents,
 * users and tasks passed in as RosterFacts. An agent's role decides its room and colour, and a
 * human's tasks decide Management or Execution. Each room's desk count cuts its list.
 */
#include "office/OfficeRoster.h"

#include "office/OfficeAssignee.h"

#include <array>

namespace tw::office {

namespace {

QString lastWord(const QString &text)
{
    // Splits only on spaces and drops empty parts, so "  Senior  Manager " gives "Manager"; empty
    // or all-space text gives an empty string.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.last();
}

QString firstWord(const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

// The "agent-" prefix keeps an agent's occupant id apart from a user's with the same id; slot
// stays 0 until seatOccupants numbers it.
Occupant agentOccupant(const model::Agent &agent, Room room)
{
    Occupant o;
    o.id = QStringLiteral("agent-") + agent.id;
    o.teammateId = agent.id;
    o.teammateType = QStringLiteral("agent");
    o.name = agent.name;
    o.active = agent.status == model::AgentStatus::Active;
    o.colour = roleColour(agent.role);
    o.room = room;
    return o;
}

Occupant humanOccupant(const model::WorkspaceUser &user, const SignedInUser &me, Room room, bool active)
{
    Occupant o;
    o.id = QStringLiteral("human-") + user.id;
    o.teammateId = user.id;
    o.teammateType = QStringLiteral("human");
    o.name = occupantName(user, me);
    o.active = active;
    o.colour = humanColour();
    o.room = room;
    return o;
}

} // namespace

Room roomForRole(const QString &role)
{
    // For example, "Managing Director" ends in "director" and goes to Strategy, while "Manager,
    // Sales" ends in "sales" and goes to Execution; an empty role also lands in Execution.
    const QString word = lastWord(role).toLower();
    if (word == QLatin1String("director") || word == QLatin1String("strategist"))
        return Room::Strategy;
    if (word == QLatin1String("manager"))
        return Room::Management;
    return Room::Execution;
}

QColor roleColour(const QString &role)
{
    static const std::array<std::pair<QLatin1String, QRgb>, 6> departments { {
        { QLatin1String("Marketing"), 0xE84393 },
        { QLatin1String("Operations"), 0xF59E0B },
        { QLatin1String("Finance"), 0x10B981 },
        { QLatin1String("Design"), 0x8B5CF6 },
        { QLatin1String("Product"), 0x3B82F6 },
        { QLatin1String("Engineering"), 0xF97316 },
    } };
    // Matched exactly and case-sensitively against the first word, so "marketing lead" gets the
    // fallback green.
    const QString word = firstWord(role);
    for (const auto &[name, rgb] : departments) {
        if (word == name)
            return QColor(rgb);
    }
    return QColor(0x059669);
}

QColor humanColour()
{
    return QColor(0x60A5FA);
}

int deskCount(Room room)
{
    switch (room) {
    case Room::Strategy:
        return 4;
    case Room::Management:
    case Room::Execution:
        return 6;
    case Room::Vault:
        return 0;
    }
    return 0;
}

bool isBusy(const QString &userId, const QList<model::Task> &tasks)
{
    for (const model::Task &task : tasks) {
        const bool working
            = task.status == model::TaskStatus::InProgress || task.status == model::TaskStatus::Review;
        if (working && assignedToPerson(task, userId))
            return true;
    }
    return false;
}

QString occupantName(const model::WorkspaceUser &user, const SignedInUser &me)
{
    if (me.id.isEmpty() || user.id != me.id)
        return user.name;
    if (!me.firstName.trimmed().isEmpty())
        return me.firstName.trimmed();
    if (!me.fullName.trimmed().isEmpty())
        return me.fullName;
    return user.name;
}

QList<Occupant> seatOccupants(const RosterFacts &facts)
{
    // One list per seating room, indexed by int(room): Strategy 0, Management 1, Execution 2.
    // Neither agents nor humans are ever placed in the vault.
    std::array<QList<Occupant>, 3> rooms;
    for (const model::Agent &agent : facts.agents) {
        const Room room = roomForRole(agent.role);
        rooms[int(room)].append(agentOccupant(agent, room));
    }
    for (const model::WorkspaceUser &user : facts.users) {
        const bool busy = isBusy(user.id, facts.tasks);
        const Room room = busy ? Room::Execution : Room::Management;
        rooms[int(room)].append(humanOccupant(user, facts.me, room, busy));
    }
    QList<Occupant> shown;
    for (QList<Occupant> &room : rooms) {
        // All entries of a list share one room, so the first entry names it. For example, 8
        // Execution agents and 2 busy humans fill the 6 desks with the first 6 agents and drop the
        // humans.
        const qsizetype desks = room.isEmpty() ? 0 : deskCount(room.first().room);
        for (qsizetype i = 0; i < room.size() && i < desks; ++i) {
            room[i].slot = int(i);
            shown.append(room.at(i));
        }
    }
    return shown;
}

QList<InFlightAgent> inFlightAgents(const RosterFacts &facts)
{
    QList<const model::Agent *> ordered;
    for (const Room room : { Room::Strategy, Room::Management, Room::Execution }) {
        for (const model::Agent &agent : facts.agents) {
            if (roomForRole(agent.role) == room)
                ordered.append(&agent);
        }
    }
    // The cut comes before the activity filter: if the first of five Strategy agents is idle, at
    // most three agents get letters.
    ordered = ordered.mid(0, 4);

    QList<InFlightAgent> flying;
    for (const model::Agent *agent : ordered) {
        if (agent->status != model::AgentStatus::Active || !agent->activeTaskId)
            continue;
        for (const model::Task &task : facts.tasks) {
            if (task.id != *agent->activeTaskId)
                continue;
            if (!task.title.isEmpty())
                flying.append({ QChar(char16_t(u'A' + flying.size())), *agent, task.id, task.title });
            break;
        }
    }
    return flying;
}

QString sheetFor(const QString &occupantId)
{
    static const QStringList sheets { QStringLiteral("lex"), QStringLiteral("nora"), QStringLiteral("pip"),
        QStringLiteral("theo") };
    uint sum = 0;
    // Sums UTF-16 code units: "ab" gives 97 + 98 = 195, and 195 % 4 = 3 picks "theo". Wrapping of
    // the unsigned sum leaves the remainder mod 4 unchanged.
    for (const QChar c : occupantId)
        sum += c.unicode();
    return sheets.at(int(sum % 4));
}

} // namespace tw::office
