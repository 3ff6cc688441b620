#pragma once

#include "agents/views/AgentServices.h"
#include "agents/views/InviteDialogModel.h"
#include "agents/views/InviteListModel.h"
#include "agents/views/OrgChartModel.h"
#include "agents/views/TeammateAgentsModel.h"
#include "agents/views/TeammateMembersModel.h"
#include "agents/views/TeammatesPageRows.h"
#include "model/stores/Stores.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// The teammates page: the org chart of the catalog (listed by the page itself), the agents, the
// workspace's people and, for managers, the pending invites with the invite dialog. The catalog
// and the invites are fetched when the page opens and again when the workspace (or, for the
// invites, the manager state) changes; a failed fetch keeps what was shown.
class TeammatesPageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(tw::agents::AgentServices *services READ services WRITE setServices NOTIFY inputsChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(tw::agents::OrgChartModel *orgChart READ orgChart CONSTANT)
    Q_PROPERTY(tw::agents::TeammateAgentsModel *agents READ agents CONSTANT)
    Q_PROPERTY(tw::agents::TeammateMembersModel *members READ members CONSTANT)
    Q_PROPERTY(tw::agents::InviteListModel *invites READ invites CONSTANT)
    Q_PROPERTY(tw::agents::TeammatesPageRows *rows READ rows CONSTANT)
    Q_PROPERTY(tw::agents::InviteDialogModel *inviteDialog READ inviteDialog CONSTANT)
    Q_PROPERTY(bool catalogLoading READ catalogLoading NOTIFY catalogLoadingChanged)
    Q_PROPERTY(bool isManager READ isManager NOTIFY managerChanged)
    Q_PROPERTY(bool invitesLoading READ invitesLoading NOTIFY invitesLoadingChanged)
public:
    explicit TeammatesPageModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    AgentServices *services() const { return m_services; }
    void setServices(AgentServices *services);
    bool dark() const { return m_dark; }
    void setDark(bool dark);

    OrgChartModel *orgChart() { return &m_orgChart; }
    TeammateAgentsModel *agents() { return &m_agents; }
    TeammateMembersModel *members() { return &m_members; }
    InviteListModel *invites() { return &m_invites; }
    // The page as one list: the directory with the org chart, then the agents, the people and (for
    // managers) the invites, each after its heading.
    TeammatesPageRows *rows() { return &m_rows; }
    InviteDialogModel *inviteDialog() { return &m_inviteDialog; }
    bool catalogLoading() const { return m_catalogLoading; }
    bool isManager() const { return m_isManager; }
    bool invitesLoading() const { return m_invitesLoading; }

    Q_INVOKABLE void revokeInvite(const QString &inviteId);
    Q_INVOKABLE void copyText(const QString &text) const;

    void classBegin() override { m_settingUp = true; }
    void componentComplete() override;

signals:
    void inputsChanged();
    void darkChanged();
    void catalogLoadingChanged();
    void managerChanged();
    void invitesLoadingChanged();

private:
    void start();
    void loadCatalog();
    void followManager();
    void loadInvites();

    QPointer<stores::Stores> m_stores;
    QPointer<AgentServices> m_services;
    bool m_settingUp = false;
    bool m_dark = false;
    OrgChartModel m_orgChart;
    TeammateAgentsModel m_agents;
    TeammateMembersModel m_members;
    InviteListModel m_invites;
    TeammatesPageRows m_rows;
    InviteDialogModel m_inviteDialog;
    bool m_catalogLoading = false;
    bool m_isManager = false;
    bool m_invitesLoading = false;
    int m_catalogRequest = 0; // answers of older requests are dropped
    int m_invitesRequest = 0;
};

} // namespace tw::agents
