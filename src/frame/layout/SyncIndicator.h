#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tw::frame {

// What the sidebar shows about the workspace's sync, derived from its configuration, whether
// the key is held, and the phase the sync run reports. Display only: the sync engine sets the
// inputs. "done" shows for 4000 ms after the phase becomes "done", then nothing.
class SyncIndicator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the layout view model")
    Q_PROPERTY(bool configured READ configured WRITE setConfigured NOTIFY changed)
    Q_PROPERTY(bool keyHeld READ keyHeld WRITE setKeyHeld NOTIFY changed)
    Q_PROPERTY(QString phase READ phase WRITE setPhase NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY changed)
    // "" (nothing), "locked", "syncing", "error" or "done"
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
    // Whether pressing it goes to the settings page.
    Q_PROPERTY(bool opensSettings READ opensSettings NOTIFY changed)
public:
    static constexpr int doneShownMs = 4000;

    explicit SyncIndicator(QObject *parent = nullptr);

    bool configured() const { return m_configured; }
    void setConfigured(bool value);
    bool keyHeld() const { return m_keyHeld; }
    void setKeyHeld(bool value);
    QString phase() const { return m_phase; }
    void setPhase(const QString &phase);
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message);

    QString mode() const;
    QString tooltip() const;
    bool opensSettings() const;
    const QTimer &doneTimer() const { return m_doneTimer; }

signals:
    void changed();

private:
    bool m_configured = false;
    bool m_keyHeld = false;
    QString m_phase = QStringLiteral("idle");
    QString m_errorMessage;
    bool m_doneShown = false;
    QTimer m_doneTimer;
};

} // namespace tw::frame
