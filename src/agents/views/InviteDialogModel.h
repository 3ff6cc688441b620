/*
 * Declares the invite dialog model's QML surface. Editable form properties notify through
 * formChanged, and the outcome of the last successful submit notifies through resultChanged.
 * Derived properties such as nameRequired, emailHint, submitText and canSubmit have no storage of
 * their own. They are recomputed from the form fields and share formChanged. The area chooser is
 * an owned member exposed as a constant pointer.
 */
#pragma once

#include "agents/views/AgentServices.h"
#include "agents/views/AreaToggleModel.h"
#include "cloud/WorkspaceRecords.h"
#include "model/stores/Stores.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// The "Invite a teammate" dialog: by e-mail (the backend sends the code) or by code alone. Holds
// the form, sends it, and after success shows the code; the new invite goes to the page's list.
class InviteDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the teammates page model")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(int roleIndex READ roleIndex WRITE setRoleIndex NOTIFY formChanged)
    Q_PROPERTY(QStringList roleLabels READ roleLabels CONSTANT)
    Q_PROPERTY(tw::agents::AreaToggleModel *areas READ areas CONSTANT)
    Q_PROPERTY(bool nameRequired READ nameRequired NOTIFY formChanged)
    Q_PROPERTY(QString emailHint READ emailHint NOTIFY formChanged)
    Q_PROPERTY(QString submitText READ submitText NOTIFY formChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY formChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)
    Q_PROPERTY(bool created READ created NOTIFY resultChanged)
    Q_PROPERTY(QString resultText READ resultText NOTIFY resultChanged)
    Q_PROPERTY(QString createdCode READ createdCode NOTIFY resultChanged)
    Q_PROPERTY(QStringList createdAreaNames READ createdAreaNames NOTIFY resultChanged)
public:
    // Seven days in seconds, sent as the lifetime of every invite request.
    static constexpr qint64 expiresInSeconds = 7 * 24 * 60 * 60;

    explicit InviteDialogModel(QObject *parent = nullptr);

    void setInputs(stores::Stores *stores, AgentServices *services);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    int roleIndex() const { return m_roleIndex; }
    void setRoleIndex(int index);
    QStringList roleLabels() const;
    AreaToggleModel *areas() { return &m_areas; }
    // A name becomes required exactly when the email is blank. That also switches the hint and the
    // button text to the code-only flow.
    bool nameRequired() const { return m_email.trimmed().isEmpty(); }
    QString emailHint() const;
    QString submitText() const;
    bool canSubmit() const;
    bool sending() const { return m_sending; }
    QString error() const { return m_error; }
    bool created() const { return m_created; }
    QString resultText() const { return m_resultText; }
    QString createdCode() const { return m_createdCode; }
    QStringList createdAreaNames() const { return m_createdAreaNames; }

    // Ignored unless canSubmit holds and setInputs supplied both stores and services.
    Q_INVOKABLE void submit();
    // Empties the form and the result ("Cancel", "Done", closing).
    Q_INVOKABLE void clear();

signals:
    // Emitted for changes to any form field, the sending flag or the error. One signal serves
    // every derived form property.
    void formChanged();
    // Emitted when a result is filled in after success and when clear empties it.
    void resultChanged();
    // A new invite to put at the top of the pending list.
    void inviteCreated(const tw::cloud::InviteRecord &invite);

private:
    // Resets the fields, the role, the error and the area choice, but keeps the result.
    void clearForm();

    // Guarded pointers that become null if the stores or services are destroyed first.
    QPointer<stores::Stores> m_stores;
    QPointer<AgentServices> m_services;
    // Owned by value. setInputs hands it the stores, and it is never given a member id, so its
    // choices stay local.
    AreaToggleModel m_areas;
    QString m_name;
    QString m_email;
    // Index 1 selects member in the role table.
    int m_roleIndex = 1;
    bool m_sending = false;
    QString m_error;
    // Result of the last success. It survives clearForm and is reset only by clear.
    bool m_created = false;
    QString m_resultText;
    QString m_createdCode;
    QStringList m_createdAreaNames;
};

} // namespace tw::agents
