#pragma once

#include "cloud/ProviderKey.h"

#include <QAbstractListModel>
#include <QHash>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tw::cloud {
class BackendClient;
}

namespace tw::cloud::settings {

// The "BYOK Keys" panel: the user's stored provider keys (fingerprints only; a key's text is
// sent once, when saved, and never kept or shown again), the add form's state and each key's
// test result. One row per key.
class KeysPanelModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings services")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
    Q_PROPERTY(bool formOpen READ formOpen NOTIFY stateChanged)
    Q_PROPERTY(QString provider READ provider WRITE setProvider NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString success READ success NOTIFY stateChanged)
    Q_PROPERTY(QString saveButtonText READ saveButtonText NOTIFY stateChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ProviderLabelRole, // "Anthropic" or "OpenAI"
        ProviderColorRole, // "amber" or "green"
        FingerprintRole,
        LabelRole, // the label, or "No label"
        HasLabelRole,
        IsDefaultRole,
        StatusRole,
        StatusToneRole, // "good", "bad" or "neutral"
        TestTextRole, // "Test", "" while testing, "Valid ✓" or "Invalid ✗"
        TestingRole,
        TestToneRole, // "", "good" or "bad"
    };
    Q_ENUM(Role)

    static constexpr int kTestShownMs = 3000;

    explicit KeysPanelModel(BackendClient &backend, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loading() const { return m_loading; }
    bool empty() const { return m_keys.isEmpty(); }
    bool formOpen() const { return m_formOpen; }
    QString provider() const { return m_provider; }
    void setProvider(const QString &provider);
    bool saving() const { return m_saving; }
    QString error() const { return m_error; }
    QString success() const { return m_success; }
    QString saveButtonText() const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void openForm();
    Q_INVOKABLE void cancelForm();
    // Sends the key; `done` in the view clears the fields when it succeeded (see `saved`).
    Q_INVOKABLE void save(const QString &key, const QString &label);
    Q_INVOKABLE void makeDefault(const QString &id);
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE void test(const QString &id);

signals:
    void stateChanged();
    // The key was stored: the view clears the key and label fields.
    void saved();

private:
    enum class Test { Testing, Valid, Invalid };
    void setTest(const QString &id, std::optional<Test> state);
    int rowOf(const QString &id) const;

    BackendClient &m_backend;
    QList<ProviderKey> m_keys;
    QHash<QString, Test> m_tests;
    bool m_loading = false;
    bool m_formOpen = false;
    QString m_provider = QStringLiteral("anthropic");
    bool m_saving = false;
    QString m_error;
    QString m_success;
};

} // namespace tw::cloud::settings
