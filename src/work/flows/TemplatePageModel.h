#pragma once

#include "model/stores/Stores.h"
#include "work/flows/ChipListModel.h"
#include "work/flows/StepListModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::flows {

// The template page: the editable fields (kept here until "Save Changes"), the default-area
// chips, the steps with their order operations, the "Add Flow Tasks" import and what is wrong
// with the template's dependencies.
class TemplatePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString templateId READ templateId WRITE setTemplateId NOTIFY inputsChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList tags READ tags NOTIFY fieldsChanged)
    Q_PROPERTY(tw::flows::ChipListModel *areas READ areas CONSTANT) // the active workspace's
    Q_PROPERTY(bool dirty READ dirty NOTIFY fieldsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY fieldsChanged)
    Q_PROPERTY(QString runsText READ runsText NOTIFY changed) // "{n} active runs using this template"
    Q_PROPERTY(QString stepsText READ stepsText NOTIFY changed)
    Q_PROPERTY(tw::flows::StepListModel *steps READ steps CONSTANT)
    Q_PROPERTY(QStringList problems READ problems NOTIFY changed)
    // The "Add Flow Tasks" dialog: the other templates of the workspace by name.
    Q_PROPERTY(tw::flows::ChipListModel *importChoices READ importChoices CONSTANT)
    Q_PROPERTY(QString importChoice READ importChoice NOTIFY changed)
public:
    explicit TemplatePageModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString templateId() const { return m_templateId; }
    void setTemplateId(const QString &templateId);

    bool found() const;
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    QStringList tags() const { return m_tags; }
    ChipListModel *areas() { return &m_areas; }
    bool dirty() const { return m_dirty; }
    bool canSave() const { return m_dirty && !m_name.trimmed().isEmpty(); }
    QString runsText() const;
    QString stepsText() const;
    StepListModel *steps() { return &m_steps; }
    QStringList problems() const;
    ChipListModel *importChoices() { return &m_importChoices; }
    QString importChoice() const { return m_importChoice; }

    // Tag entry: adds the normalised text unless blank or present; true when one was added.
    Q_INVOKABLE bool addTag(const QString &text);
    Q_INVOKABLE void removeTag(int index);
    Q_INVOKABLE void removeLastTag();
    // Selects the default area, or clears it when it is the selected one.
    Q_INVOKABLE void toggleArea(const QString &areaId);
    Q_INVOKABLE void save();
    // Reloads the fields from the store, dropping unsaved edits.
    Q_INVOKABLE void load();

    Q_INVOKABLE void moveStep(const QString &stepId, const QString &direction);
    Q_INVOKABLE void removeStep(const QString &stepId);

    // Opening the import dialog preselects the first choice.
    Q_INVOKABLE void openImport();
    Q_INVOKABLE void chooseImport(const QString &templateId);
    // Appends the chosen template's steps wired after this one's end steps.
    Q_INVOKABLE void importSteps();

signals:
    void inputsChanged();
    void changed();
    void fieldsChanged();

private:
    const model::FlowTemplate *flowTemplate() const;
    void refresh();
    void refreshAreas();
    void markDirty();
    QString assigneeText(const model::TemplateTask &step) const;

    QPointer<stores::Stores> m_stores;
    QString m_templateId;
    QString m_name;
    QString m_description;
    QStringList m_tags;
    std::optional<QString> m_areaId;
    bool m_dirty = false;
    ChipListModel m_areas;
    StepListModel m_steps;
    ChipListModel m_importChoices;
    QString m_importChoice;
};

} // namespace tw::flows
