/*
 * Finds personal projects in the vault that the project store does not yet know and adds them. The
 * setters and componentComplete each start a scan, but the setters hold off until QML has finished
 * setting up the object, so a declaration with several properties scans once. scan takes a
 * snapshot of the known ids and hands the folder read to the file service. adopt then clears the
 * running flag and adds whatever is still new in one change batch.
 */
#include "work/projects/PersonalProjectScan.h"

#include "model/stores/ChangeBatch.h"
#include "vault/ProjectReader.h"

#include <QSet>

namespace tw::projects {

void PersonalProjectScan::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    m_stores = stores;
    emit storesChanged();
    if (!m_settingUp)
        scan();
}

void PersonalProjectScan::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
    if (!m_settingUp)
        scan();
}

void PersonalProjectScan::componentComplete()
{
    m_settingUp = false;
    scan();
}

void PersonalProjectScan::scan()
{
    // No stores, disabled, or a scan already in flight: nothing starts, and a call made during a
    // scan is dropped rather than queued.
    if (!m_stores || !m_enabled || m_running)
        return;
    const auto &vaultPath = m_stores->vault().vaultPath();
    if (!vaultPath || vaultPath->isEmpty())
        return;
    // The known ids, the folder and the time are captured by value, so the read itself does not
    // use the store.
    QSet<QString> known;
    for (const model::Project &project : m_stores->projects().projects())
        known.insert(project.id);
    m_running = true;
    emit runningChanged();
    m_stores->fileService()
        .run([folder = *vaultPath + QStringLiteral("/Personal"), known, now = m_stores->clock().nowIso()] {
            return vault::readNewPersonalProjects(folder, known, now);
        })
        .then(this, [this](const QList<model::Project> &found) { adopt(found); });
}

void PersonalProjectScan::adopt(const QList<model::Project> &found)
{
    // Running is cleared even when the stores are gone or scanning was disabled meanwhile, so a
    // later scan can start.
    m_running = false;
    emit runningChanged();
    QStringList added;
    if (m_stores && m_enabled) {
        stores::ChangeBatch batch(m_stores->projects());
        for (const model::Project &project : found) {
            // The app may have made or read the same project while the folder was being read.
            if (m_stores->projects().findProject(project.id))
                continue;
            m_stores->projects().addProject(project);
            m_stores->index().upsertProject(project);
            added << project.id;
        }
    }
    // finished is emitted on every answer, with an empty list when nothing was added or the scan
    // was disabled.
    emit finished(added);
}

} // namespace tw::projects
