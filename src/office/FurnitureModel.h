#pragma once

#include "office/RowValuesModel.h"

#include <QtQml/qqmlregistration.h>

namespace tw::office {

// The furniture of one room (`room`, 0 to 3 in reading order), placed for a room of
// `roomWidth` by `roomHeight`: each piece's sprite, natural size and top-left corner.
class FurnitureModel : public RowValuesModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int room READ room WRITE setRoom NOTIFY inputsChanged)
    Q_PROPERTY(double roomWidth READ roomWidth WRITE setRoomWidth NOTIFY inputsChanged)
    Q_PROPERTY(double roomHeight READ roomHeight WRITE setRoomHeight NOTIFY inputsChanged)
public:
    explicit FurnitureModel(QObject *parent = nullptr);

    int room() const { return m_room; }
    void setRoom(int room);
    double roomWidth() const { return m_width; }
    void setRoomWidth(double width);
    double roomHeight() const { return m_height; }
    void setRoomHeight(double height);

signals:
    void inputsChanged();

private:
    void rebuild();

    int m_room = -1;
    double m_width = 0;
    double m_height = 0;
};

} // namespace tw::office
