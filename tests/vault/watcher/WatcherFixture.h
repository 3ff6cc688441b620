#pragma once

// A vault made by the application (VaultFixture) with the real vault watcher running on it.

#include "VaultFixture.h"

#include "vault/watcher/VaultWatcher.h"

#include <QSignalSpy>
#include <QTest>

namespace tw::test {

class WatcherFixture : public VaultFixture {
public:
    explicit WatcherFixture(host::FolderWatch::Engine engine, int graceMs = 1000)
        : watcher(*stores)
    {
        watcher.setEngine(engine);
        watcher.setRemovalGraceMs(graceMs);
        watcher.setOnVaultChange([this] { ++vaultChanges; });
        QSignalSpy ready(&watcher, &vault::VaultWatcher::ready);
        if (!watcher.start(vaultPath) || !ready.wait(10000))
            qFatal("the watcher did not start");
    }

    // Waits until a notification has come after `before` and everything it started has finished.
    bool handled(int before, int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] { return vaultChanges > before && watcher.isIdle(); }, timeoutMs)
            && stores->pendingWrites().waitForIdle();
    }

    vault::VaultWatcher watcher;
    int vaultChanges = 0;
};

} // namespace tw::test
