#pragma once

#include <QMap>
#include <QObject>
#include <QString>

namespace tw::cloud {

// The identity client's own key-value state: the keys beginning with "__clerk". It holds the
// session's credentials, so it lives in memory only and reaches the disk solely through the
// saved sign-in session in the keychain (SessionPersistence), never through the plain
// preferences file.
class IdentityState : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1String keyPrefix { "__clerk" };

    using QObject::QObject;

    QString value(const QString &key) const { return m_values.value(key); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    // Keys outside the "__clerk" prefix are refused (returns false).
    bool setValue(const QString &key, const QString &value);
    void remove(const QString &key);
    const QMap<QString, QString> &entries() const { return m_values; }

signals:
    void changed(const QString &key);

private:
    QMap<QString, QString> m_values;
};

} // namespace tw::cloud
