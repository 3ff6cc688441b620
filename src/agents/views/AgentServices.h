#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tw::cloud {
class BackendClient;
}

namespace tw::agents {

class AgentDispatcher;

// The signed-in person as the teammate pages name them.
struct SignedInPerson {
    QString id;
    QString firstName;
    QString lastName;
    QString fullName;

    bool operator==(const SignedInPerson &) const = default;
};

// What the teammate pages and the agent panel work with besides the stores: the backend client,
// agent dispatch and the signed-in person. The application's context makes one; the layout hands
// it to the pages that declare `agentServices`.
class AgentServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application context")
    Q_PROPERTY(QString userId READ userId NOTIFY personChanged)
public:
    // `dispatcher` may be null where nothing runs agent tasks (views alone in tests).
    AgentServices(cloud::BackendClient &backend, AgentDispatcher *dispatcher, QObject *parent = nullptr);

    cloud::BackendClient &backend() const { return m_backend; }
    AgentDispatcher *dispatcher() const { return m_dispatcher; }

    const SignedInPerson &person() const { return m_person; }
    QString userId() const { return m_person.id; }
    void setPerson(const SignedInPerson &person);

signals:
    void personChanged();

private:
    cloud::BackendClient &m_backend;
    AgentDispatcher *m_dispatcher;
    SignedInPerson m_person;
};

} // namespace tw::agents
