/*
 * Drives the connecting screen's phase from two single-shot timers and the identity client's
 * loaded signal. start() launches both timers together: at 1000 ms the phase becomes Spinner, and
 * at 4000 ms it becomes Retrying. Loading stops both timers and returns the phase to Blank. The
 * constructor only wires the signals; start() begins the wait.
 */
#include "ConnectingViewModel.h"

#include "cloud/IdentityClient.h"

#include <QNetworkInformation>

namespace tw::frame {

ConnectingViewModel::ConnectingViewModel(cloud::IdentityClient &identity, QObject *parent)
    : QObject(parent)
    , m_identity(identity)
{
    m_spinnerTimer.setSingleShot(true);
    m_spinnerTimer.setInterval(spinnerAfterMs);
    m_retryingTimer.setSingleShot(true);
    m_retryingTimer.setInterval(retryingAfterMs);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] { setPhase(Phase::Spinner); });
    connect(&m_retryingTimer, &QTimer::timeout, this, [this] { setPhase(Phase::Retrying); });
    // A change to not-loaded is ignored, so the phase keeps whatever the timers have set.
    connect(&identity, &cloud::IdentityClient::loadedChanged, this, [this] {
        if (!m_identity.isLoaded())
            return;
        m_spinnerTimer.stop();
        m_retryingTimer.stop();
        setPhase(Phase::Blank);
    });
}

void ConnectingViewModel::start()
{
    // Already loaded: no timers start and the phase stays Blank.
    if (m_identity.isLoaded())
        return;
    m_spinnerTimer.start();
    m_retryingTimer.start();
    followNetwork();
}

void ConnectingViewModel::retryNow()
{
    m_identity.retryNow();
}

void ConnectingViewModel::followNetwork()
{
    // Where the system reports reachability (NetworkManager on Linux), a network that comes back
    // ends the wait at once instead of at the next back-off step.
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
        [this](QNetworkInformation::Reachability reachability) {
            // Both Online and Site reachability start a retry at once; other states leave the
            // client's own back-off alone.
            if (reachability == QNetworkInformation::Reachability::Online
                || reachability == QNetworkInformation::Reachability::Site)
                m_identity.retryNow();
        });
}

void ConnectingViewModel::setPhase(Phase phase)
{
    // An unchanged phase emits nothing, e.g. when loading sets Blank before any timer has fired.
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

} // namespace tw::frame
