#pragma once

#include "work/tasks/NewTaskDraft.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tw::tasks {

// The open picker's rows of the new-task dialog (roles name, subtitle, kind), refreshed from the
// draft after every change; a reset only when the rows really differ, so the list keeps its place.
class PickerEntryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The new-task dialog's model owns its picker rows")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, SubtitleRole, KindRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QList<PickerEntry> &entries);

signals:
    void countChanged();

private:
    QList<PickerEntry> m_entries;
};

} // namespace tw::tasks
