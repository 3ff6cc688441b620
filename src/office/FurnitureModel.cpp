/*
 * Lists the furniture of one room as rows of sprite, natural size and top-left corner, rebuilt
 * from the shared furniture table whenever the room or the room's size changes. A setter given an
 * unchanged value neither rebuilds nor signals.
 */
#include "office/FurnitureModel.h"

#include "office/OfficeLayout.h"

namespace tw::office {

FurnitureModel::FurnitureModel(QObject *parent)
    : RowValuesModel({ "sprite", "size", "spriteX", "spriteY" }, parent)
{
}

void FurnitureModel::setRoom(int room)
{
    if (m_room == room)
        return;
    m_room = room;
    rebuild();
    emit inputsChanged();
}

void FurnitureModel::setRoomWidth(double width)
{
    if (m_width == width)
        return;
    m_width = width;
    rebuild();
    emit inputsChanged();
}

void FurnitureModel::setRoomHeight(double height)
{
    if (m_height == height)
        return;
    m_height = height;
    rebuild();
    emit inputsChanged();
}

void FurnitureModel::rebuild()
{
    QList<QVariantList> rows;
    for (const FurniturePiece &piece : furniture()) {
        if (int(piece.room) != m_room)
            continue;
        // The room's size is truncated to whole pixels before placing, just as the backdrop places
        // the same pieces.
        const QPoint at = piece.topLeft(int(m_width), int(m_height));
        rows.append({ piece.sprite, piece.size, at.x(), at.y() });
    }
    setRows(rows);
}

} // namespace tw::office
