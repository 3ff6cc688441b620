#pragma once

#include "model/stores/Stores.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::flows {

// One run as its card shows it: name, "From:" line, the "Waiting on …" chip of a paused run,
// and the progress over its top-level tasks. Follows the run, its tasks, its template and its
// upstream runs.
class RunCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString runId READ runId WRITE setRunId NOTIFY inputsChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString fromText READ fromText NOTIFY changed) // "" when the template is gone
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY changed) // "" unless paused on runs
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int completed READ completed NOTIFY changed)
    Q_PROPERTY(int progress READ progress NOTIFY changed) // whole percent
    Q_PROPERTY(bool done READ done NOTIFY changed)
public:
    explicit RunCardModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString runId() const { return m_runId; }
    void setRunId(const QString &runId);

    bool found() const { return m_found; }
    QString name() const { return m_name; }
    QString fromText() const { return m_fromText; }
    QString waitingText() const { return m_waitingText; }
    int total() const { return m_total; }
    int completed() const { return m_completed; }
    int progress() const;
    bool done() const { return m_total > 0 && m_completed == m_total; }

signals:
    void inputsChanged();
    void changed();

private:
    void refresh();

    QPointer<stores::Stores> m_stores;
    QString m_runId;
    bool m_found = false;
    QString m_name;
    QString m_fromText;
    QString m_waitingText;
    int m_total = 0;
    int m_completed = 0;
};

} // namespace tw::flows
