/*
 * Lists the area dialog's choices from one of two static tables, the presets or the palette, and
 * switches between them with a model reset. Each row exposes a name, a description, a colour key
 * and the resolved colour under the QML role names.
 */
#include "work/projects/AreaChoicesModel.h"

#include "work/projects/AreaPresets.h"

#include <QColor>

namespace tw::projects {

void AreaChoicesModel::setPresets(bool presets)
{
    if (m_presets == presets)
        return;
    // The row count and every row's content depend on the source, so the whole model is reset
    // rather than rows edited.
    beginResetModel();
    m_presets = presets;
    endResetModel();
    emit presetsChanged();
}

int AreaChoicesModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_presets ? areaPresets().size() : model::areaColors().size());
}

QVariant AreaChoicesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    QString name;
    QString description;
    QString key;
    if (m_presets) {
        const AreaPreset &preset = areaPresets().at(index.row());
        name = preset.name;
        description = preset.description;
        key = preset.color;
    } else {
        const model::AreaColor &color = model::areaColors().at(index.row());
        name = color.label;
        // Palette rows have no description, so that role returns an empty string for them.
        key = color.key;
    }
    switch (role) {
    case NameRole:
        return name;
    case DescriptionRole:
        return description;
    case ColorKeyRole:
        return key;
    case ColorRole:
        // Both sources resolve their key through the palette, so a preset shows its palette
        // colour.
        return QColor(model::areaColor(key).color);
    }
    return {};
}

QHash<int, QByteArray> AreaChoicesModel::roleNames() const
{
    return { { NameRole, "name" }, { DescriptionRole, "description" }, { ColorKeyRole, "colorKey" },
        { ColorRole, "color" } };
}

} // namespace tw::projects
