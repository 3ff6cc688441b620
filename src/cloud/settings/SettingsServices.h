#pragma once

#include "KeysPanelModel.h"
#include "SyncPanelModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tw::cloud::settings {

// What the settings page works with besides the stores: the sync panel, the provider-key panel
// and signing out. The application context makes one and hands it to the page.
class SettingsServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application context")
    Q_PROPERTY(tw::cloud::settings::SyncPanelModel *sync READ sync CONSTANT)
    Q_PROPERTY(tw::cloud::settings::KeysPanelModel *keys READ keys CONSTANT)

public:
    SettingsServices(
        SyncPanelModel &sync, KeysPanelModel &keys, std::function<void()> signOut, QObject *parent = nullptr)
        : QObject(parent)
        , m_sync(sync)
        , m_keys(keys)
        , m_signOut(std::move(signOut))
    {
    }

    SyncPanelModel *sync() { return &m_sync; }
    KeysPanelModel *keys() { return &m_keys; }
    // Ends the identity service's session; start-up then shows the sign-in screen.
    Q_INVOKABLE void signOut()
    {
        if (m_signOut)
            m_signOut();
    }

private:
    SyncPanelModel &m_sync;
    KeysPanelModel &m_keys;
    std::function<void()> m_signOut;
};

} // namespace tw::cloud::settings
