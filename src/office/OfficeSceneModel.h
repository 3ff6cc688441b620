#pragma once

#include "model/stores/Stores.h"
#include "office/OfficeRoster.h"
#include "office/RowValuesModel.h"
#include "office/SceneClock.h"
#include "office/SeatMotion.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tw::office {

// The office scene's state at the clock's time: who sits where (and how each seated figure
// breathes and fidgets), the couriers and the squares flying into the vault, the vault dial,
// the activity panels with their selection rings and the ticker. Built from the stores whenever
// they change; moved on by every tick of the scene clock. Reads the stores and changes nothing.
// Coordinates are logical pixels from the scene's inner top-left corner.
class OfficeSceneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(tw::office::SceneClock *clock READ clock WRITE setClock NOTIFY inputsChanged)
    Q_PROPERTY(double innerWidth READ innerWidth WRITE setInnerWidth NOTIFY geometryChanged)
    Q_PROPERTY(
        QString signedInFirstName READ signedInFirstName WRITE setSignedInFirstName NOTIFY inputsChanged)
    Q_PROPERTY(QString signedInFullName READ signedInFullName WRITE setSignedInFullName NOTIFY inputsChanged)
    // The monospaced family the name tags are lettered in: their widths are measured with it.
    Q_PROPERTY(QString tagFontFamily READ tagFontFamily WRITE setTagFontFamily NOTIFY inputsChanged)
    // Seeds the figures' fidgets, so a scene at a given time always looks the same.
    Q_PROPERTY(int seed READ seed WRITE setSeed NOTIFY inputsChanged)
    Q_PROPERTY(double roomWidth READ roomWidth NOTIFY geometryChanged)
    Q_PROPERTY(double roomHeight READ roomHeight CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY rosterChanged) // no agents: only the frame and a note
    Q_PROPERTY(QString vaultLabel READ vaultLabel NOTIFY rosterChanged)
    Q_PROPERTY(tw::office::RowValuesModel *occupants READ occupants CONSTANT)
    Q_PROPERTY(tw::office::RowValuesModel *walkers READ walkers CONSTANT)
    Q_PROPERTY(tw::office::RowValuesModel *squares READ squares CONSTANT)
    Q_PROPERTY(tw::office::RowValuesModel *panels READ panels CONSTANT)
    // The panel whose turn it is on the panels' loop (one row while panels show, none otherwise),
    // and the ticker line whose turn it is on the ticker's: turns never overlap, so one panel
    // and one line stand for them all. Same roles as `panels`.
    Q_PROPERTY(tw::office::RowValuesModel *panelInTurn READ panelInTurn CONSTANT)
    Q_PROPERTY(tw::office::RowValuesModel *tickerInTurn READ tickerInTurn CONSTANT)
    // Water coolers ("cooler") and door openings ("door"), placed in the scene.
    Q_PROPERTY(tw::office::RowValuesModel *fixtures READ fixtures CONSTANT)
    Q_PROPERTY(double dialAngle READ dialAngle NOTIFY dialChanged)
    Q_PROPERTY(double dialGlow READ dialGlow NOTIFY dialChanged)
    Q_PROPERTY(bool tickerShown READ tickerShown NOTIFY flightChanged)
    Q_PROPERTY(bool panelsShown READ panelsShown NOTIFY flightChanged)
public:
    // Roles of `occupants`, in order.
    enum OccupantColumn {
        OccupantId,
        TeammateId,
        TeammateType,
        Name,
        Active,
        Colour,
        TagBorder,
        DotColour,
        DeskX,
        DeskY,
        DeskSprite,
        Sheet,
        FigureX,
        FigureY,
        FrameColumn,
        FigureDx,
        FigureDy,
        RoomIndex,
        TagWidth,
        BarFill // the task bar's filled width: 65 % of it while active, moving there over 0.5 s
    };
    enum WalkerColumn {
        WalkerX,
        WalkerY,
        WalkerOpacity,
        DocumentOpacity,
        WalkerRow,
        WalkerStep,
        WalkerSheet,
        DocumentFill,
        DocumentBorder
    };
    enum SquareColumn { SquareX, SquareY, SquareOpacity, SquareScale };
    enum PanelColumn {
        PanelSlot,
        PanelColour,
        PanelHeader,
        PanelInitials,
        PanelName,
        PanelRole,
        PanelTaskTitle,
        PanelTaskPath,
        PanelSkillNames,
        PanelSkillLevels,
        RingX,
        RingY,
        TickerHtml,
        TickerText,
        PanelOpacity,
        TickerOpacity,
        PanelAgentId
    };

    explicit OfficeSceneModel(QObject *parent = nullptr);
    ~OfficeSceneModel() override;

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    SceneClock *clock() const { return m_clock; }
    void setClock(SceneClock *clock);
    double innerWidth() const { return m_innerWidth; }
    void setInnerWidth(double width);
    QString signedInFirstName() const { return m_me.firstName; }
    void setSignedInFirstName(const QString &name);
    QString signedInFullName() const { return m_me.fullName; }
    void setSignedInFullName(const QString &name);
    int seed() const { return m_seed; }
    void setSeed(int seed);
    QString tagFontFamily() const { return m_tagFontFamily; }
    void setTagFontFamily(const QString &family);

    double roomWidth() const;
    double roomHeight() const;
    bool empty() const { return m_empty; }
    QString vaultLabel() const { return m_vaultLabel; }
    RowValuesModel *occupants() { return &m_occupants; }
    RowValuesModel *walkers() { return &m_walkers; }
    RowValuesModel *squares() { return &m_squares; }
    RowValuesModel *panels() { return &m_panels; }
    RowValuesModel *panelInTurn() { return &m_panelInTurn; }
    RowValuesModel *tickerInTurn() { return &m_tickerInTurn; }
    RowValuesModel *fixtures() { return &m_fixtures; }
    double dialAngle() const { return m_dialAngle; }
    double dialGlow() const { return m_dialGlow; }
    bool tickerShown() const { return !m_flying.isEmpty(); }
    bool panelsShown() const { return !m_flying.isEmpty() && !m_dismissed; }
    const QList<Occupant> &shownOccupants() const { return m_shown; }
    const QList<InFlightAgent> &flying() const { return m_flying; }

    // The "×" of any panel: hides every panel and ring until the in-flight tasks change.
    Q_INVOKABLE void dismiss();
    // Rebuilds from the stores now (they are otherwise read once per burst of changes).
    Q_INVOKABLE void refresh();

signals:
    void inputsChanged();
    void geometryChanged();
    void rosterChanged();
    void dialChanged();
    void flightChanged();
    // What the painted backdrop shows has changed: the roster, the size, or a task bar moving.
    void backdropChanged();

private:
    // A task bar's fill on its way from one width to another.
    struct BarMotion {
        double from = 0;
        double to = 0;
        double since = 0;
        double at(double ms) const;
    };

    void follow();
    void scheduleRefresh();
    void advance();
    void placeOccupants();
    void placeFixtures();
    bool moveBars(double ms);
    void showTurns(double panelPercent, double tickerPercent);
    double tagWidth(const QString &name) const;
    double now() const { return m_clock ? m_clock->ms() : 0; }

    QPointer<stores::Stores> m_stores;
    QPointer<SceneClock> m_clock;
    double m_innerWidth = 0;
    SignedInUser m_me;
    int m_seed = 1;
    QString m_tagFontFamily;
    bool m_refreshQueued = false;

    QList<Occupant> m_shown;
    QHash<QString, std::shared_ptr<FidgetSchedule>> m_fidgets; // by occupant id, while seated
    QHash<QString, BarMotion> m_bars; // by occupant id
    QList<InFlightAgent> m_flying;
    QStringList m_flyingTaskIds;
    bool m_dismissed = false;
    int m_panelTurn = -1; // the in-flight agent whose values the panel in turn shows
    int m_tickerTurn = -1; // and the ticker line
    double m_panelsSince = 0; // the panels' loop starts when they appear
    double m_tickerSince = 0; // the ticker's when the first agent takes off
    bool m_empty = true;
    QString m_vaultLabel;
    double m_dialAngle = 36;
    double m_dialGlow = 6;

    RowValuesModel m_occupants;
    RowValuesModel m_walkers;
    RowValuesModel m_squares;
    RowValuesModel m_panels;
    RowValuesModel m_panelInTurn;
    RowValuesModel m_tickerInTurn;
    RowValuesModel m_fixtures;
};

} // namespace tw::office
