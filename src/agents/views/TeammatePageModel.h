/*
 * Declares the page model for one teammate: QML feeds it through the writable properties and reads
 * the computed ones and three child models it owns by value. Every property shares the single
 * changed signal, so any refresh makes QML reread all of them. It implements QQmlParserStatus so
 * that refreshing waits until QML has set all initial properties.
 */
#pragma once

#include "agents/catalog/TeammateTexts.h"
#include "agents/views/AgentServices.h"
#include "agents/views/AreaToggleModel.h"
#include "agents/views/SkillListModel.h"
#include "agents/views/TeammateBoardModel.h"
#include "model/stores/Stores.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// The page of one teammate (`teammateId`, `teammateType` "agent" or "human"): who it is, the
// counts of its tasks, a person's areas (toggled at once), an agent's skills and the task board.
class TeammatePageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY changed)
    Q_PROPERTY(tw::agents::AgentServices *services READ services WRITE setServices NOTIFY changed)
    Q_PROPERTY(QString teammateId READ teammateId WRITE setTeammateId NOTIFY changed)
    Q_PROPERTY(QString teammateType READ teammateType WRITE setTeammateType NOTIFY changed)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(bool isAgent READ isAgent NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed) // "?" when none
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed) // an agent's role, a person's e-mail
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QColor badgeFill READ badgeFill NOTIFY changed)
    Q_PROPERTY(QColor badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(QColor badgeBorder READ badgeBorder NOTIFY changed)
    Q_PROPERTY(int inProgressCount READ inProgressCount NOTIFY changed)
    Q_PROPERTY(int reviewCount READ reviewCount NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY changed)
    Q_PROPERTY(bool hasTasks READ hasTasks NOTIFY changed)
    Q_PROPERTY(bool showAreas READ showAreas NOTIFY changed)
    Q_PROPERTY(tw::agents::AreaToggleModel *areas READ areas CONSTANT)
    Q_PROPERTY(tw::agents::SkillListModel *skills READ skills CONSTANT)
    Q_PROPERTY(tw::agents::TeammateBoardModel *board READ board CONSTANT)
public:
    explicit TeammatePageModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    AgentServices *services() const { return m_services; }
    void setServices(AgentServices *services);
    QString teammateId() const { return m_teammateId; }
    void setTeammateId(const QString &id);
    QString teammateType() const { return m_teammateType; }
    void setTeammateType(const QString &type);
    bool dark() const { return m_dark; }
    void setDark(bool dark);

    bool found() const { return m_found; }
    bool isAgent() const { return m_kind == TeammateKind::Agent; }
    QString name() const { return m_name; }
    QString initials() const { return m_initials.isEmpty() ? QStringLiteral("?") : m_initials; }
    QString subtitle() const { return m_subtitle; }
    QString statusLabel() const { return m_statusLabel; }
    QColor badgeFill() const { return m_badgeFill; }
    QColor badgeText() const { return m_badgeText; }
    QColor badgeBorder() const { return m_badgeBorder; }
    int inProgressCount() const { return m_counts.inProgress; }
    int reviewCount() const { return m_counts.review; }
    // Exposed as pendingCount, though it reads the waiting field of the counts.
    int pendingCount() const { return m_counts.waiting; }
    int completedCount() const { return m_counts.completed; }
    // Reads the total, not the sum of the four counts above.
    bool hasTasks() const { return m_counts.total > 0; }
    // Needs a found person with at least one area; the areas model holds a member id only in that
    // case.
    bool showAreas() const { return m_found && !isAgent() && m_areas.count() > 0; }
    AreaToggleModel *areas() { return &m_areas; }
    SkillListModel *skills() { return &m_skills; }
    TeammateBoardModel *board() { return &m_board; }

    // QML calls this before it sets the initial properties; from then until componentComplete,
    // each setter's refresh returns at once.
    void classBegin() override { m_settingUp = true; }
    void componentComplete() override;

signals:
    // The one notify signal for every property, the inputs included.
    void changed();

private:
    void follow();
    void refresh();

    // Guarded pointers become null when the stores or services object is destroyed, so later
    // refreshes treat them as absent.
    QPointer<stores::Stores> m_stores;
    QPointer<AgentServices> m_services;
    QString m_teammateId;
    QString m_teammateType;
    bool m_dark = false;
    // True only while QML is constructing this object; it blocks refresh.
    bool m_settingUp = false;

    // These outputs of refresh are rebuilt together on each call.
    TeammateKind m_kind = TeammateKind::Agent;
    // Whether the id names an agent, or a workspace user, of the chosen kind.
    bool m_found = false;
    QString m_name;
    QString m_initials;
    QString m_subtitle;
    QString m_statusLabel;
    QColor m_badgeFill;
    QColor m_badgeText;
    QColor m_badgeBorder;
    // Zero counts when the stores are missing or the teammate is not found.
    AssignedCounts m_counts;
    // The child models are members, so the pointers QML gets live as long as this object; hence
    // CONSTANT on their properties.
    AreaToggleModel m_areas;
    SkillListModel m_skills;
    TeammateBoardModel m_board;
};

} // namespace tw::agents
