#pragma once

#include "model/stores/Stores.h"
#include "work/flows/ChipListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::flows {

// The "Add Flow" dialog of a project: the candidate templates, the run's name and area, the
// notice of upstream flows and what is wrong with the chosen template; add() starts the run.
class AddFlowDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY inputsChanged)
    // key: template id; label: name; detail: "{n} tasks" and " · already in use"; note and
    // dotColor: its default area when that exists.
    Q_PROPERTY(tw::flows::ChipListModel *templates READ templates CONSTANT)
    Q_PROPERTY(tw::flows::ChipListModel *areas READ areas CONSTANT) // the project's areas
    Q_PROPERTY(bool areasShown READ areasShown NOTIFY changed) // more than one area
    Q_PROPERTY(QString chosenTemplateId READ chosenTemplateId NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString waitingNotice READ waitingNotice NOTIFY changed) // "" without upstream flows
    Q_PROPERTY(QStringList problems READ problems NOTIFY changed) // the chosen template's faults
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
public:
    explicit AddFlowDialogModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString projectId() const { return m_projectId; }
    void setProjectId(const QString &projectId);
    ChipListModel *templates() { return &m_templates; }
    ChipListModel *areas() { return &m_areas; }
    bool areasShown() const { return m_areas.count() > 1; }
    QString chosenTemplateId() const { return m_chosen; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString waitingNotice() const;
    QStringList problems() const;
    bool canAdd() const;
    std::optional<QString> areaId() const { return m_areaId; }

    // Back to the opening state: nothing chosen, no name, the project's only area.
    Q_INVOKABLE void reset();
    // Chooses a template: the name and area follow it and may be edited afterwards.
    Q_INVOKABLE void choose(const QString &templateId);
    // Chooses an area, or clears it when it is the chosen one.
    Q_INVOKABLE void toggleArea(const QString &areaId);
    // Starts the run; returns its id, "" when nothing could be started.
    Q_INVOKABLE QString add();

signals:
    void inputsChanged();
    void changed();

private:
    const model::Project *project() const;
    void refreshLists();

    QPointer<stores::Stores> m_stores;
    QString m_projectId;
    ChipListModel m_templates;
    ChipListModel m_areas;
    QString m_chosen;
    QString m_name;
    std::optional<QString> m_areaId;
};

} // namespace tw::flows
