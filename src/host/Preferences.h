#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace tw::host {

// The small persistent key-value store for preferences ("theme", "vault_path", ...). Values are
// text. Backed by QSettings under the organisation "com.tarnwick.app"; reads and writes are
// cheap and synchronous, so they stay on the UI thread.
class Preferences : public QObject {
    Q_OBJECT
public:
    explicit Preferences(QObject *parent = nullptr);
    // Preferences kept in a file of their own rather than the user's: for a second application
    // context in one process, which must not share the first one's vault or workspace.
    explicit Preferences(const QString &settingsFile, QObject *parent = nullptr);

    QString value(const QString &key, const QString &fallback = {}) const;
    bool contains(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    void remove(const QString &key);
    QStringList keysWithPrefix(const QString &prefix) const;
    void sync();

signals:
    void changed(const QString &key);

private:
    mutable QSettings m_settings;
};

} // namespace tw::host
