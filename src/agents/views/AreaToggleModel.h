#pragma once

#include "model/stores/Stores.h"
#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace tw::agents {

// The areas of the active workspace as toggle chips. With a `memberId` a chip shows whether the
// area lists that person and toggling adds or removes them at once (an area update); without
// one the choice is kept here (the invite dialog's areas).
class AreaToggleModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a page model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY chosenChanged)
public:
    enum Role { AreaIdRole = Qt::UserRole + 1, NameRole, ColorRole, ChosenRole };
    Q_ENUM(Role)

    explicit AreaToggleModel(QObject *parent = nullptr);

    void setStores(stores::Stores *stores);
    void setMemberId(const QString &memberId);
    int count() const { return int(m_areaIds.size()); }
    int chosenCount() const;
    // The chosen areas' names, in list order.
    QStringList chosenNames() const;
    void clearChoice();

    Q_INVOKABLE void toggle(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void chosenChanged();

private:
    void rebuild();
    bool isChosen(const QString &areaId) const;

    QPointer<stores::Stores> m_stores;
    QString m_memberId;
    QStringList m_areaIds;
    QSet<QString> m_chosen; // without a member
};

} // namespace tw::agents
