#include "office/OfficeSceneModel.h"

#include "office/OfficeDrawing.h"
#include "office/OfficeLayout.h"
#include "office/OfficeTexts.h"
#include "office/OfficeTimeline.h"

#include <QTimer>

#include <cmath>

namespace tw::office {

namespace {

// The accent glow of the scene's palette: names in the ticker, the vault's light.
const QColor accentGlow(0x34D399);

double rounded(double value, double step)
{
    return std::round(value / step) * step;
}

// Figures and what they carry move on the sprites' own pixel grid (sprites are drawn at twice
// their size): motion stays crisp, and the scene changes half as often as it would pixel by pixel.
constexpr double moveStep = 2;

// Panels and ticker lines fade in 25 steps: a step is too small to see, and every step repaints
// the whole panel, the costliest frame the scene draws (a frame per hundredth of opacity made
// fades about six in ten of the scene's drawing).
constexpr double panelFadeStep = 0.04;

// A task bar is 64 pixels wide; an active occupant's is filled 65 % of the way, and the fill
// takes half a second to get there or back.
constexpr double barFillActive = 64 * 0.65;
constexpr double barMoveMs = 500;

const QByteArrayList panelRoles { "slot", "colour", "header", "initials", "name", "role", "taskTitle",
    "taskPath", "skillNames", "skillLevels", "ringX", "ringY", "tickerHtml", "tickerText", "panelOpacity",
    "tickerOpacity", "agentId" };

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

} // namespace

OfficeSceneModel::OfficeSceneModel(QObject *parent)
    : QObject(parent)
    , m_occupants({ "occupantId", "teammateId", "teammateType", "name", "active", "colour", "tagBorder",
          "dotColour", "deskX", "deskY", "deskSprite", "sheet", "figureX", "figureY", "frameColumn",
          "figureDx", "figureDy", "room", "tagWidth", "barFill" })
    , m_walkers({ "walkerX", "walkerY", "walkerOpacity", "documentOpacity", "row", "step", "sheet",
          "documentFill", "documentBorder" })
    , m_squares({ "squareX", "squareY", "squareOpacity", "squareScale" })
    , m_panels(panelRoles)
    , m_panelInTurn(panelRoles)
    , m_tickerInTurn(panelRoles)
    , m_fixtures({ "kind", "fixtureX", "fixtureY", "boxWidth", "boxHeight" })
{
    // The couriers walk whatever the data: their rows exist from the start.
    QList<QVariantList> walkers;
    for (int i = 0; i < 4; ++i) {
        const bool amber = i < 2;
        walkers.append({ 0, 0, 0.0, 0.0, 0, 0, walkerSheet(i), QColor(amber ? 0xFCD34D : 0x34D399),
            QColor(amber ? 0x92400E : 0x059669) });
    }
    m_walkers.setRows(walkers);
    m_squares.setRows({ { 0, 0, 0.0, 1.0 }, { 0, 0, 0.0, 1.0 } });
    advance();
}

OfficeSceneModel::~OfficeSceneModel() = default;

void OfficeSceneModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    if (m_stores) {
        m_stores->agents().disconnect(this);
        m_stores->tasks().disconnect(this);
        m_stores->workspaces().disconnect(this);
    }
    m_stores = stores;
    follow();
    refresh();
    emit inputsChanged();
}

void OfficeSceneModel::follow()
{
    if (!m_stores)
        return;
    auto *agents = &m_stores->agents();
    connect(agents, &stores::AgentStore::agentsReset, this, &OfficeSceneModel::scheduleRefresh);
    connect(agents, &stores::AgentStore::agentChanged, this, &OfficeSceneModel::scheduleRefresh);
    auto *tasks = &m_stores->tasks();
    connect(tasks, &stores::TaskStore::tasksReset, this, &OfficeSceneModel::scheduleRefresh);
    connect(tasks, &stores::TaskStore::taskAdded, this, &OfficeSceneModel::scheduleRefresh);
    connect(tasks, &stores::TaskStore::taskChanged, this, &OfficeSceneModel::scheduleRefresh);
    connect(tasks, &stores::TaskStore::taskRemoved, this, &OfficeSceneModel::scheduleRefresh);
    auto *workspaces = &m_stores->workspaces();
    connect(workspaces, &stores::WorkspaceStore::membersReset, this, &OfficeSceneModel::scheduleRefresh);
    connect(
        workspaces, &stores::WorkspaceStore::signedInUserChanged, this, &OfficeSceneModel::scheduleRefresh);
}

void OfficeSceneModel::setClock(SceneClock *clock)
{
    if (m_clock == clock)
        return;
    if (m_clock)
        m_clock->disconnect(this);
    m_clock = clock;
    if (m_clock)
        connect(m_clock, &SceneClock::ticked, this, &OfficeSceneModel::advance);
    // The loops start now: panels and ticker already in the air take off with the scene.
    m_panelsSince = m_tickerSince = now();
    m_fidgets.clear();
    placeOccupants();
    advance();
    emit inputsChanged();
}

void OfficeSceneModel::setInnerWidth(double width)
{
    if (m_innerWidth == width)
        return;
    m_innerWidth = width;
    placeOccupants();
    emit geometryChanged();
}

void OfficeSceneModel::setSignedInFirstName(const QString &name)
{
    if (m_me.firstName == name)
        return;
    m_me.firstName = name;
    scheduleRefresh();
    emit inputsChanged();
}

void OfficeSceneModel::setSignedInFullName(const QString &name)
{
    if (m_me.fullName == name)
        return;
    m_me.fullName = name;
    scheduleRefresh();
    emit inputsChanged();
}

void OfficeSceneModel::setSeed(int seed)
{
    if (m_seed == seed)
        return;
    m_seed = seed;
    m_fidgets.clear();
    placeOccupants();
    emit inputsChanged();
}

void OfficeSceneModel::setTagFontFamily(const QString &family)
{
    if (m_tagFontFamily == family)
        return;
    m_tagFontFamily = family;
    placeOccupants();
    emit inputsChanged();
}

double OfficeSceneModel::tagWidth(const QString &name) const
{
    // 6 pixels of margin, the 6-pixel dot, 4 of spacing, the name and 6 pixels of margin again.
    return textWidth(name, nameTagFont(m_tagFontFamily)) + 22;
}

double OfficeSceneModel::BarMotion::at(double ms) const
{
    const double progress = std::clamp((ms - since) / barMoveMs, 0.0, 1.0);
    return from + (to - from) * progress;
}

double OfficeSceneModel::roomWidth() const
{
    return roomRect(Room::Strategy, m_innerWidth).width();
}

double OfficeSceneModel::roomHeight() const
{
    return roomRect(Room::Strategy, 0).height();
}

void OfficeSceneModel::scheduleRefresh()
{
    // A burst of store changes (a run starting, a file import) is read once.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refreshQueued)
            refresh();
    });
}

void OfficeSceneModel::refresh()
{
    m_refreshQueued = false;
    RosterFacts facts;
    if (m_stores) {
        facts.agents = m_stores->agents().agents();
        facts.tasks = m_stores->tasks().tasks();
        facts.users = m_stores->workspaces().users();
        facts.me = m_me;
        facts.me.id = m_stores->workspaces().signedInUserId();
    }
    m_shown = seatOccupants(facts);
    m_empty = facts.agents.isEmpty();
    m_vaultLabel = office::vaultLabel(int(facts.tasks.size()));

    const bool panelsWereShown = panelsShown();
    const bool tickerWasShown = tickerShown();
    m_flying = inFlightAgents(facts);
    QStringList taskIds;
    for (const InFlightAgent &f : m_flying)
        taskIds.append(f.taskId);
    if (taskIds != m_flyingTaskIds) {
        m_flyingTaskIds = taskIds;
        m_dismissed = false; // new work in the air brings the panels back
    }
    if (!panelsWereShown && panelsShown())
        m_panelsSince = now();
    if (!tickerWasShown && tickerShown())
        m_tickerSince = now();

    QList<QVariantList> panels;
    for (int k = 0; k < m_flying.size(); ++k) {
        const InFlightAgent &f = m_flying.at(k);
        const PanelTexts texts = panelTexts(f);
        QStringList skillNames;
        QVariantList skillLevels;
        for (const PanelSkill &skill : texts.skills) {
            skillNames.append(skill.name);
            skillLevels.append(skill.level);
        }
        const QList<TickerPart> line = tickerLine(m_flying, k);
        const QPoint ring = ringPosition(k);
        panels.append({ QString(f.slot), roleColour(f.agent.role), texts.header, texts.initials, texts.name,
            texts.role, texts.taskTitle, texts.taskPath, skillNames, skillLevels, ring.x(), ring.y(),
            tickerRichText(line, accentGlow), tickerPlainText(line), 0.0, 0.0, f.agent.id });
    }
    m_panels.setRows(panels);
    m_panelTurn = m_tickerTurn = -1; // their values may have changed: read them again
    placeOccupants();
    advance();
    emit rosterChanged();
    emit flightChanged();
}

void OfficeSceneModel::placeOccupants()
{
    QList<QVariantList> rows;
    QHash<QString, std::shared_ptr<FidgetSchedule>> fidgets;
    QHash<QString, BarMotion> bars;
    const double ms = now();
    for (const Occupant &o : m_shown) {
        const QRectF room = roomRect(o.room, m_innerWidth);
        const QPoint desk = deskSlots(o.room).value(o.slot);
        const QPoint figure = figureOffset(o.room);
        const double deskX = room.x() + desk.x();
        const double deskY = room.y() + desk.y();
        // A seated figure keeps its own fidgets while it stays; a new one starts waiting now.
        auto schedule = m_fidgets.value(o.id);
        if (!schedule)
            schedule = std::make_shared<FidgetSchedule>(quint32(m_seed) ^ quint32(qHash(o.id)), now());
        fidgets.insert(o.id, schedule);
        // A bar appears at its width; one whose occupant starts or stops work moves there.
        const double target = o.active ? barFillActive : 0;
        BarMotion bar = m_bars.value(o.id, BarMotion { target, target, ms });
        if (bar.to != target)
            bar = BarMotion { bar.at(ms), target, ms };
        bars.insert(o.id, bar);
        rows.append(
            { o.id, o.teammateId, o.teammateType, o.name, o.active, o.colour, withAlpha(o.colour, 0x70),
                o.active ? o.colour : QColor(0x475569), deskX, deskY, deskSprite(o.room), sheetFor(o.id),
                deskX + figure.x(), deskY + figure.y(), 1, 0, 0, int(o.room), tagWidth(o.name), bar.at(ms) });
    }
    m_fidgets = fidgets;
    m_bars = bars;
    m_occupants.setRows(rows);
    placeFixtures();
    advance();
    emit backdropChanged();
}

bool OfficeSceneModel::moveBars(double ms)
{
    bool moved = false;
    for (int row = 0; row < m_shown.size(); ++row) {
        const double fill = m_bars.value(m_shown.at(row).id).at(ms);
        if (m_occupants.value(row, BarFill).toDouble() != fill) {
            m_occupants.setValue(row, BarFill, fill);
            moved = true;
        }
    }
    return moved;
}

void OfficeSceneModel::showTurns(double panelPercent, double tickerPercent)
{
    // Turns take a quarter of the loop each (A from 0 %, B from 25 %, …) and fade within it, so
    // the row in turn only needs its values swapped while it is unseen.
    const auto inTurn
        = [this](RowValuesModel &shown, int &shownTurn, double percent, int ownOpacity, bool showing) {
              if (!showing || m_flying.isEmpty()) {
                  shown.setRows({});
                  shownTurn = -1;
                  return;
              }
              const int turn = std::clamp(int(percent / 25), 0, 3);
              if (turn >= m_panels.count()) {
                  if (shown.count() == 1) {
                      shown.setValue(0, ownOpacity, 0.0); // an empty slot's turn: nothing shows
                      return;
                  }
              } else if (turn == shownTurn && shown.count() == 1) {
                  shown.setValue(0, ownOpacity, m_panels.value(turn, ownOpacity)); // the same panel fading
                  return;
              }
              const int source = turn < m_panels.count() ? turn : 0;
              QVariantList row;
              for (int column = 0; column <= PanelAgentId; ++column)
                  row.append(m_panels.value(source, column));
              // Only its own fade: the other loop's opacity would announce changes nobody reads.
              row[PanelOpacity] = row[TickerOpacity] = 0.0;
              if (turn == source)
                  row[ownOpacity] = m_panels.value(source, ownOpacity);
              shown.setRows({ row });
              shownTurn = source;
          };
    inTurn(m_panelInTurn, m_panelTurn, panelPercent, PanelOpacity, panelsShown());
    inTurn(m_tickerInTurn, m_tickerTurn, tickerPercent, TickerOpacity, tickerShown());
}

void OfficeSceneModel::placeFixtures()
{
    // Water coolers, then the door openings: 64 by 14 centred on a top or bottom edge, 14 by 64
    // on a left or right one.
    QList<QVariantList> rows;
    for (const WaterCooler &cooler : waterCoolers()) {
        const QRectF room = roomRect(cooler.room, m_innerWidth);
        rows.append({ QStringLiteral("cooler"), room.x() + cooler.topLeft.x(), room.y() + cooler.topLeft.y(),
            22, 34 });
    }
    for (const Door &door : doors()) {
        const QRectF room = roomRect(door.room, m_innerWidth);
        const QRectF opening = doorRect(door, room);
        rows.append({ QStringLiteral("door"), opening.x(), opening.y(), opening.width(), opening.height() });
    }
    m_fixtures.setRows(rows);
}

void OfficeSceneModel::advance()
{
    const double ms = now();
    const double percent = loopPercent(ms);

    for (int i = 0; i < 4; ++i) {
        const WalkerPose pose = walkerAt(i, percent);
        m_walkers.setValue(i, WalkerX, rounded(pose.position.x(), moveStep));
        m_walkers.setValue(i, WalkerY, rounded(pose.position.y(), moveStep));
        m_walkers.setValue(i, WalkerOpacity, rounded(pose.opacity, 0.01));
        m_walkers.setValue(i, DocumentOpacity, rounded(pose.documentOpacity, 0.01));
        m_walkers.setValue(i, WalkerRow, int(pose.facing));
        // A walker out of sight does not step: its frame changes only while it shows.
        if (pose.opacity > 0)
            m_walkers.setValue(i, WalkerStep, walkStep(ms));
    }
    for (int i = 0; i < 2; ++i) {
        const FlyingSquare square = flyingSquareAt(i, percent);
        m_squares.setValue(i, SquareX, rounded(square.position.x(), moveStep));
        m_squares.setValue(i, SquareY, rounded(square.position.y(), moveStep));
        m_squares.setValue(i, SquareOpacity, rounded(square.opacity, 0.01));
        m_squares.setValue(i, SquareScale, rounded(square.scale, 0.01));
    }
    const DialPose dial = dialAt(percent);
    const double angle = rounded(dial.angle, 0.5);
    const double glow = std::round(dial.glow);
    if (angle != m_dialAngle || glow != m_dialGlow) {
        m_dialAngle = angle;
        m_dialGlow = glow;
        emit dialChanged();
    }

    for (int row = 0; row < m_shown.size(); ++row) {
        const Occupant &o = m_shown.at(row);
        if (o.active)
            continue; // an active occupant's desk shows no figure
        const auto schedule = m_fidgets.value(o.id);
        if (!schedule)
            continue;
        const SeatPose pose = schedule->poseAt(ms);
        m_occupants.setValue(row, FrameColumn, pose.column);
        m_occupants.setValue(row, FigureDx, pose.dx);
        m_occupants.setValue(row, FigureDy, pose.dy);
    }

    const double panelPercent = loopPercent(ms - m_panelsSince);
    const double tickerPercent = loopPercent(ms - m_tickerSince);
    for (int k = 0; k < m_flying.size(); ++k) {
        m_panels.setValue(
            k, PanelOpacity, m_dismissed ? 0.0 : rounded(panelOpacity(k, panelPercent), panelFadeStep));
        m_panels.setValue(k, TickerOpacity, rounded(panelOpacity(k, tickerPercent), panelFadeStep));
    }
    showTurns(panelPercent, tickerPercent);

    if (moveBars(ms))
        emit backdropChanged();
}

void OfficeSceneModel::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    advance();
    emit flightChanged();
}

} // namespace tw::office
