/*
 * Holds the office's fixed geometry as plain functions and static tables: four rooms in a
 * two-by-two grid split by corridors, furniture anchored to room edges, desk slots, water coolers,
 * doors straddling room edges and ring positions. Room indices run 0 to 3 in reading order, and
 * roomRect turns each index into a column and a row. The tables are built on first use and shared
 * by the backdrop and the furniture model.
 */
#include "office/OfficeLayout.h"

namespace tw::office {

QRectF roomRect(Room room, double innerWidth)
{
    // Two rooms and one corridor fill the inner width and the inner height. Example: Room::Vault
    // has index 3, so its column is 3 % 2 = 1 and its row is 3 / 2 = 1, placing it one room and
    // one corridor across and down.
    const double width = (innerWidth - corridorWidth) / 2;
    const double height = (innerHeight - corridorWidth) / 2.0;
    const int index = int(room);
    return { (index % 2) * (width + corridorWidth), (index / 2) * (height + corridorWidth), width, height };
}

QPoint FurniturePiece::topLeft(int width, int height) const
{
    // Offsets count from the anchored edge to the piece's near side. Example: the strategy
    // Boss-Desk, size 32 and 20 from the right and from the bottom, lands at 400 − 20 − 32 = 348
    // and 300 − 20 − 32 = 248 in a 400 × 300 room.
    const int x = fromLeft ? horizontal : width - horizontal - size;
    const int y = fromTop ? vertical : height - vertical - size;
    return { x, y };
}

const QList<FurniturePiece> &furniture()
{
    using R = Room;
    constexpr bool T = true; // from the top / from the left
    constexpr bool B = false; // from the bottom / from the right
    // clang-format off
    static const QList<FurniturePiece> pieces {
        { R::Strategy, QStringLiteral("Tall-Bookshelf"), 32, T, 14, T, 280 },
        { R::Strategy, QStringLiteral("Bookshelf"), 16, T, 14, T, 360 },
        { R::Strategy, QStringLiteral("Wall-Clock"), 16, T, 18, T, 200 },
        { R::Strategy, QStringLiteral("Wall-Graph"), 16, T, 18, T, 240 },
        { R::Strategy, QStringLiteral("Books"), 16, T, 80, T, 230 },
        { R::Strategy, QStringLiteral("Big-Round-Table"), 32, T, 200, T, 90 },
        { R::Strategy, QStringLiteral("Chair"), 16, T, 196, T, 60 },
        { R::Strategy, QStringLiteral("Chair"), 16, T, 196, T, 170 },
        { R::Strategy, QStringLiteral("Chair"), 16, T, 168, T, 116 },
        { R::Strategy, QStringLiteral("Chair"), 16, T, 254, T, 116 },
        { R::Strategy, QStringLiteral("Boss-Desk"), 32, B, 20, B, 20 },
        { R::Strategy, QStringLiteral("Boss-Chair"), 32, B, 14, B, 60 },
        { R::Strategy, QStringLiteral("Big-Plant"), 32, B, 14, T, 14 },
        { R::Management, QStringLiteral("Wall-Graph"), 16, T, 18, T, 130 },
        { R::Management, QStringLiteral("Wall-Graph"), 16, T, 18, T, 170 },
        { R::Management, QStringLiteral("Board"), 16, T, 18, T, 210 },
        { R::Management, QStringLiteral("Coffee-Machine"), 16, T, 14, B, 20 },
        { R::Management, QStringLiteral("Big-Sofa"), 32, B, 80, T, 30 },
        { R::Management, QStringLiteral("Small-Sofa"), 32, B, 80, T, 110 },
        { R::Management, QStringLiteral("Small-Table"), 16, B, 80, T, 174 },
        { R::Management, QStringLiteral("Desk-2"), 32, B, 18, B, 18 },
        { R::Management, QStringLiteral("Chair-2"), 16, B, 12, B, 56 },
        { R::Management, QStringLiteral("Small-Plant"), 16, B, 14, T, 14 },
        { R::Management, QStringLiteral("Bin"), 16, T, 132, T, 90 },
        { R::Execution, QStringLiteral("Filing-Cabinet-Tall"), 32, T, 14, T, 110 },
        { R::Execution, QStringLiteral("Filing-Cabinet-Open"), 32, T, 14, T, 190 },
        { R::Execution, QStringLiteral("Filing-Cabinet-Tall"), 32, T, 14, T, 270 },
        { R::Execution, QStringLiteral("Big-Office-Printer"), 32, T, 14, B, 20 },
        { R::Execution, QStringLiteral("Vending-Machine"), 32, B, 16, T, 18 },
        { R::Execution, QStringLiteral("Folders"), 16, B, 16, T, 90 },
        { R::Execution, QStringLiteral("Folders-2"), 16, B, 16, T, 130 },
        { R::Execution, QStringLiteral("Papers"), 16, B, 16, T, 170 },
        { R::Vault, QStringLiteral("Big-Filing-Cabinet"), 32, T, 90, T, 18 },
        { R::Vault, QStringLiteral("Wide-Filing-Cabinet"), 32, T, 170, T, 18 },
        { R::Vault, QStringLiteral("Big-Filing-Cabinet"), 32, T, 250, T, 18 },
        { R::Vault, QStringLiteral("Filing-Cabinet-Tall"), 32, T, 90, B, 18 },
        { R::Vault, QStringLiteral("Filing-Cabinet-Open"), 32, T, 170, B, 18 },
        { R::Vault, QStringLiteral("Filing-Cabinet-Tall"), 32, T, 250, B, 18 },
        { R::Vault, QStringLiteral("Desk"), 32, B, 14, B, 20 },
        { R::Vault, QStringLiteral("Chair"), 16, B, 6, B, 56 },
    };
    // clang-format on
    return pieces;
}

// Each room's slots come in a fixed order: the management and execution rooms have six, strategy
// has four and the vault has none.
QList<QPoint> deskSlots(Room room)
{
    switch (room) {
    case Room::Strategy:
        return { { 30, 80 }, { 130, 80 }, { 30, 154 }, { 130, 154 } };
    case Room::Management:
        return { { 30, 80 }, { 130, 80 }, { 230, 80 }, { 30, 154 }, { 130, 154 }, { 230, 154 } };
    case Room::Execution:
        return { { 30, 90 }, { 130, 90 }, { 230, 90 }, { 30, 170 }, { 130, 170 }, { 230, 170 } };
    case Room::Vault:
        return {};
    }
    // Reached only by a value outside the four rooms.
    return {};
}

QString deskSprite(Room room)
{
    return room == Room::Execution ? QStringLiteral("Desk-2") : QStringLiteral("Desk");
}

QPoint figureOffset(Room room)
{
    // The figure sits in front of its desk; the lower desk leaves it two pixels more room.
    return room == Room::Execution ? QPoint(-2, 28) : QPoint(-4, 26);
}

const QList<WaterCooler> &waterCoolers()
{
    // Three coolers, none in the vault.
    static const QList<WaterCooler> coolers {
        { Room::Strategy, { 342, 92 } },
        { Room::Management, { 312, 92 } },
        { Room::Execution, { 340, 98 } },
    };
    return coolers;
}

const QList<Door> &doors()
{
    // Two doors per room, on the sides that face the corridors: for example strategy's right and
    // bottom sides and the vault's left and top sides.
    static const QList<Door> all {
        { Room::Strategy, Door::Right },
        { Room::Strategy, Door::Bottom },
        { Room::Management, Door::Left },
        { Room::Management, Door::Bottom },
        { Room::Execution, Door::Top },
        { Room::Execution, Door::Right },
        { Room::Vault, Door::Left },
        { Room::Vault, Door::Top },
    };
    return all;
}

QRectF doorRect(const Door &door, const QRectF &room)
{
    constexpr double length = 64;
    constexpr double depth = 14;
    // Each door is 64 long and 14 deep, centred on its edge so that half its depth lies inside the
    // room. Example: a Top door on a room at (0, 0) that is 400 wide spans x 168 to 232 and y −7
    // to 7.
    switch (door.side) {
    case Door::Top:
        return { room.center().x() - length / 2, room.top() - depth / 2, length, depth };
    case Door::Bottom:
        return { room.center().x() - length / 2, room.bottom() - depth / 2, length, depth };
    case Door::Left:
        return { room.left() - depth / 2, room.center().y() - length / 2, depth, length };
    case Door::Right:
        return { room.right() - depth / 2, room.center().y() - length / 2, depth, length };
    }
    return {};
}

QPoint ringPosition(int slot)
{
    // Slots 1 and 3, and any other number including negatives, share the third position.
    switch (slot) {
    case 0:
        return { 127, 84 };
    case 2:
        return { 227, 470 };
    default: // B and D share a place
        return { 780, 355 };
    }
}

} // namespace tw::office
