/*
 * Drives the teammates page: it passes the stores and services to its child list models, fetches
 * the agent catalog and, for managers, the pending invites from the backend, and shows or hides
 * the invites section of the combined rows. Property setters, QML setup and workspace or
 * membership signals all lead into start, loadCatalog, followManager and loadInvites. While QML is
 * still setting the object up, start waits for componentComplete. Each fetch carries a request
 * number, so only the answer to the latest request is applied.
 */
#include "agents/views/TeammatesPageModel.h"

#include "agents/catalog/TeammateTexts.h"
#include "cloud/BackendClient.h"
#include "model/stores/Stores.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tw::agents {

namespace {
// Position of the invites section in m_rows, as set by the fourth addSection call in the
// constructor.
constexpr int invitesSection = 3;
}

TeammatesPageModel::TeammatesPageModel(QObject *parent)
    : QObject(parent)
    , m_invites([this] { return m_stores ? m_stores->clock().nowMs() : 0; })
{
    m_rows.addSection(QStringLiteral("directory"), {}, nullptr); // the heading and the org chart
    m_rows.addSection(QStringLiteral("agentsHeading"), QStringLiteral("agent"), &m_agents);
    m_rows.addSection(QStringLiteral("membersHeading"), QStringLiteral("member"), &m_members);
    m_rows.addSection(QStringLiteral("invitesHeading"), QStringLiteral("invite"), &m_invites);
    m_rows.setSectionShown(invitesSection, false); // until the user is known to be a manager
    // A newly created invite appears at the top at once, without waiting for a new listing.
    connect(&m_inviteDialog, &InviteDialogModel::inviteCreated, this,
        [this](const cloud::InviteRecord &invite) { m_invites.prepend(invite); });
}

void TeammatesPageModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    // Removes every connection from the old workspace store to this page, so its signals stop
    // reaching it.
    if (m_stores)
        m_stores->workspaces().disconnect(this);
    m_stores = stores;
    if (m_stores) {
        // A new workspace brings a new catalog and possibly a different role; loadInvites runs
        // here even when the manager state does not change.
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this, [this] {
            loadCatalog();
            followManager();
            loadInvites();
        });
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::membersReset, this,
            &TeammatesPageModel::followManager);
    }
    emit inputsChanged();
    // start does nothing during QML setup, so several properties set there lead to a single run,
    // in componentComplete.
    start();
}

void TeammatesPageModel::setServices(AgentServices *services)
{
    if (m_services == services)
        return;
    if (m_services)
        m_services->disconnect(this);
    m_services = services;
    if (m_services)
        connect(m_services, &AgentServices::personChanged, this, &TeammatesPageModel::followManager);
    emit inputsChanged();
    start();
}

void TeammatesPageModel::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    m_orgChart.setDark(dark);
    m_agents.setDark(dark);
    emit darkChanged();
}

void TeammatesPageModel::componentComplete()
{
    m_settingUp = false;
    start();
}

void TeammatesPageModel::start()
{
    if (m_settingUp)
        return;
    m_agents.setStores(m_stores);
    m_members.setInputs(m_stores, m_services);
    m_inviteDialog.setInputs(m_stores, m_services);
    loadCatalog();
    m_isManager = false; // decided again below; a change fetches the invites
    // Hidden together with the flag, so the rows stay in step with m_isManager.
    m_rows.setSectionShown(invitesSection, false);
    followManager();
}

void TeammatesPageModel::loadCatalog()
{
    if (!m_stores || !m_services)
        return;
    // Each call raises the counter. An answer to an older request, for example request 3 arriving
    // after request 4 was sent, is dropped, and the loading flag is left for the newer request to
    // clear.
    const int request = ++m_catalogRequest;
    m_catalogLoading = true;
    emit catalogLoadingChanged();
    m_services->backend().agents().list().then(
        this, [this, request](const cloud::Reply<QList<cloud::CatalogAgent>> &listed) {
            if (request != m_catalogRequest)
                return;
            m_catalogLoading = false;
            emit catalogLoadingChanged();
            // A failed listing leaves the previous org chart as it is.
            if (listed.ok())
                m_orgChart.setCatalog(listed.value());
        });
}

void TeammatesPageModel::followManager()
{
    bool manager = false;
    if (m_stores && m_services) {
        const QString workspaceId = m_stores->workspaces().activeWorkspaceId();
        // The last matching membership decides; a membership with an empty workspace id counts for
        // every workspace.
        for (const model::WorkspaceMember &member : m_stores->workspaces().members())
            if (member.userId == m_services->userId()
                && (member.workspaceId == workspaceId || member.workspaceId.isEmpty()))
                manager = isManagerRole(member.role.text());
    }
    // Only a change of role updates the rows, emits the signal and fetches the invites again.
    if (manager == m_isManager)
        return;
    m_isManager = manager;
    m_rows.setSectionShown(invitesSection, manager);
    emit managerChanged();
    loadInvites();
}

void TeammatesPageModel::loadInvites()
{
    if (!m_isManager || !m_stores || !m_services)
        return;
    const QString workspaceId = m_stores->workspaces().activeWorkspaceId();
    // Without an active workspace no listing is requested, and the loading flag keeps its value.
    if (workspaceId.isEmpty())
        return;
    const int request = ++m_invitesRequest;
    m_invitesLoading = true;
    emit invitesLoadingChanged();
    m_services->backend()
        .workspaces()
        .listInvites(workspaceId)
        .then(this, [this, request](const cloud::Reply<QList<cloud::InviteRecord>> &listed) {
            if (request != m_invitesRequest)
                return;
            m_invitesLoading = false;
            emit invitesLoadingChanged();
            if (listed.ok())
                m_invites.setInvites(listed.value());
        });
}

void TeammatesPageModel::revokeInvite(const QString &inviteId)
{
    if (!m_stores || !m_services)
        return;
    // The row is removed at once, before the backend call is made; a later listing shows whatever
    // the backend holds.
    m_invites.removeInvite(inviteId);
    m_services->backend().workspaces().revokeInvite(
        m_stores->workspaces().activeWorkspaceId(), inviteId); // a failure is ignored
}

void TeammatesPageModel::copyText(const QString &text) const
{
    // Nothing is copied when no clipboard is returned.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace tw::agents
