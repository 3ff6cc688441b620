#pragma once

#include "model/stores/Stores.h"
#include "model/stores/TemplateListModel.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tw::flows {

// The templates list page: the active workspace's templates in store order, each with its
// "{n} tasks · {m} runs" line, the page's summary line, and the page's actions (a new template,
// deleting one with the question the confirmation asks).
class TemplateCardListModel : public stores::TemplateListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY countChanged) // "{n} reusable templates"
public:
    enum { CountsRole = Qt::UserRole + 200 };
    explicit TemplateCardListModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString summary() const;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Adds a "New Flow" template to the active workspace; returns its id, "" without one.
    Q_INVOKABLE QString createTemplate();
    // "Delete flow?" body: "{name} will be permanently deleted. This cannot be undone."
    Q_INVOKABLE QString deleteQuestion(const QString &templateId) const;
    // Deletes the template and its file; its runs stay.
    Q_INVOKABLE void deleteTemplate(const QString &templateId);

private:
    void followWorkspace();

    QPointer<stores::Stores> m_stores;
};

} // namespace tw::flows
