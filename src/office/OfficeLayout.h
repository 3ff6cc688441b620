#pragma once

#include "office/OfficeRoster.h"

#include <QList>
#include <QPoint>
#include <QRectF>
#include <QString>

namespace tw::office {

// Where things stand in the office: furniture, desks, water coolers and selection rings. The
// scene's measures are logical pixels; sprites are drawn at twice their natural size.

inline constexpr int sceneHeight = 560;
inline constexpr int innerHeight = sceneHeight - 2; // inside the one-pixel border
inline constexpr int corridorWidth = 18;
inline constexpr int spriteScale = 2;

// A room's place inside the border of a scene `innerWidth` wide: rooms share what the middle
// corridors leave, in reading order.
QRectF roomRect(Room room, double innerWidth);

// A piece of furniture, placed by offsets from two of its room's edges using its natural size.
struct FurniturePiece {
    Room room;
    QString sprite; // a file of sprites/furniture, without ".png"
    int size; // natural size: 16 or 32
    bool fromTop; // the vertical offset is from the top edge (else the bottom)
    int vertical;
    bool fromLeft; // the horizontal offset is from the left edge (else the right)
    int horizontal;

    // The top-left corner in a room of `width` by `height`.
    QPoint topLeft(int width, int height) const;

    bool operator==(const FurniturePiece &) const = default;
};

// Every room's furniture, room by room, bottom to top.
const QList<FurniturePiece> &furniture();

// The desks of a room, as (left, top) of each desk sprite in slot order.
QList<QPoint> deskSlots(Room room);
// "Desk" in Strategy and Management, "Desk-2" in Execution.
QString deskSprite(Room room);
// The seated figure's box relative to its desk.
QPoint figureOffset(Room room);

// Each room's water cooler (left, top); the vault has none.
struct WaterCooler {
    Room room;
    QPoint topLeft;
};
const QList<WaterCooler> &waterCoolers();

// A door opening on one side of a room, in the corridors' colour.
struct Door {
    enum Side { Top, Bottom, Left, Right };
    Room room;
    Side side;
};
// Strategy right and bottom, Management left and bottom, Execution top and right, Vault left
// and top.
const QList<Door> &doors();
// The opening, 64 by 14 centred on a top or bottom edge of `room`, 14 by 64 on a left or right.
QRectF doorRect(const Door &door, const QRectF &room);

// The selection ring of in-flight slot 0 to 3 (A to D), (left, top) in the scene.
QPoint ringPosition(int slot);

} // namespace tw::office
