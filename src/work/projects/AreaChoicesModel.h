#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tw::projects {

// What the area dialog offers: the presets (`presets: true`) or the palette's colours, each with
// its name, description (presets only), colour key and colour.
class AreaChoicesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool presets MEMBER m_presets WRITE setPresets NOTIFY presetsChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, DescriptionRole, ColorKeyRole, ColorRole };
    using QAbstractListModel::QAbstractListModel;

    void setPresets(bool presets);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void presetsChanged();

private:
    bool m_presets = false;
};

} // namespace tw::projects
