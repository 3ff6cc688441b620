/*
 * Paints the still parts of the office scene into one cached picture, chosen by part. Floor draws
 * the corridors, room floors, walls, furniture, desks and the desk-side details; Overlay clears to
 * transparent and draws door openings, plaques and scan lines. Positions come from the scene
 * model's occupant and fixture rows and from the layout functions, and repaints follow the model's
 * signals. Sprites load once per path into a cache.
 */
#include "office/OfficeBackdrop.h"

#include "office/OfficeDrawing.h"
#include "office/OfficeLayout.h"
#include "office/OfficePalette.h"

#include <QPainter>

#include <cmath>

namespace tw::office {

namespace {

const QString spriteRoot = QStringLiteral(":/tarnwick/office/sprites/");

} // namespace

OfficeBackdrop::OfficeBackdrop(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // Opaque because the default Floor part covers its whole area; smoothing and mipmaps are off
    // so the pixel-art sprites stay hard-edged.
    setOpaquePainting(true);
    setAntialiasing(false);
    setMipmap(false);
    setSmooth(false);
}

void OfficeBackdrop::setModel(OfficeSceneModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        m_model->disconnect(this);
    m_model = model;
    if (m_model) {
        // The overlay depends on the scene's size alone.
        connect(m_model, &OfficeSceneModel::backdropChanged, this, [this] {
            // backdropChanged repaints only the floor, since occupants, desks, bars and tags are
            // all floor content.
            if (m_part == Floor)
                update();
        });
        connect(m_model, &OfficeSceneModel::geometryChanged, this, [this] { update(); });
    }
    // Repainting even with no model clears the last picture to the bare background.
    update();
    emit modelChanged();
}

void OfficeBackdrop::setPart(Part part)
{
    if (m_part == part)
        return;
    m_part = part;
    // The overlay starts from transparent pixels, so only the floor may be painted as opaque.
    setOpaquePainting(part == Floor);
    update();
    emit modelChanged();
}

const QImage &OfficeBackdrop::sprite(const QString &path)
{
    auto found = m_sprites.find(path);
    // A path that fails to load is kept as a null image too, so it is not read again.
    if (found == m_sprites.end())
        found = m_sprites.insert(path, QImage(spriteRoot + path));
    return *found;
}

void OfficeBackdrop::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (m_part == Floor)
        paintFloor(painter);
    else
        paintOverlay(painter);
}

void OfficeBackdrop::paintFloor(QPainter *painter)
{
    const OfficePalette palette;
    painter->fillRect(QRectF(0, 0, width(), height()), palette.inside());
    if (!m_model)
        return;
    const double innerWidth = m_model->innerWidth();
    // The strategy room sits at the origin, so its right edge is where the vertical corridor
    // starts and its bottom edge is where the horizontal one starts.
    const QRectF strategy = roomRect(Room::Strategy, innerWidth);
    // The corridors: the middle column and row.
    const QBrush corridor(sprite(QStringLiteral("floors/corridor.png")));
    painter->fillRect(QRectF(strategy.right(), 0, corridorWidth, height()), corridor);
    painter->fillRect(QRectF(0, strategy.bottom(), width(), corridorWidth), corridor);

    for (int room = 0; room < 4; ++room)
        paintRoom(painter, room, roomRect(Room(room), innerWidth));

    // The desks of the shown occupants.
    const RowValuesModel *occupants = m_model->occupants();
    // Desks are drawn 64 × 64 before paintDesks, so bars, tags and shadows lie over them.
    for (int row = 0; row < occupants->count(); ++row) {
        const QPointF at(occupants->value(row, OfficeSceneModel::DeskX).toDouble(),
            occupants->value(row, OfficeSceneModel::DeskY).toDouble());
        const QString name = occupants->value(row, OfficeSceneModel::DeskSprite).toString();
        painter->drawImage(QRectF(at, QSizeF(64, 64)), sprite(QStringLiteral("furniture/%1.png").arg(name)));
    }
    paintDesks(painter);
}

void OfficeBackdrop::paintDesks(QPainter *painter)
{
    // Bottom to top as the scene stacks them: water coolers, task bars, name tags, then the
    // shadows of the seated figures (the figures move, so they are drawn apart). The vault's
    // label lies over the vault door, which lies over the selection rings, so it stays an item.
    const RowValuesModel *fixtures = m_model->fixtures();
    // Fixture rows hold a kind in column 0 and a position in columns 1 and 2; doors add a width
    // and a height in columns 3 and 4.
    for (int row = 0; row < fixtures->count(); ++row) {
        if (fixtures->value(row, 0).toString() == QLatin1String("cooler"))
            paintWaterCooler(
                *painter, QPointF(fixtures->value(row, 1).toDouble(), fixtures->value(row, 2).toDouble()));
    }
    using Column = OfficeSceneModel::OccupantColumn;
    const RowValuesModel *occupants = m_model->occupants();
    const auto value = [occupants](int row, Column column) { return occupants->value(row, column); };
    // Each layer runs over all occupants before the next layer starts, so no task bar can cover
    // another desk's name tag.
    for (int row = 0; row < occupants->count(); ++row) {
        paintTaskBar(*painter,
            QPointF(value(row, Column::DeskX).toDouble(), value(row, Column::DeskY).toDouble()),
            value(row, Column::Colour).value<QColor>(), value(row, Column::BarFill).toDouble(),
            value(row, Column::Active).toBool());
    }
    const QFont tagFont = nameTagFont(m_monoFamily);
    for (int row = 0; row < occupants->count(); ++row) {
        const QPointF desk(value(row, Column::DeskX).toDouble(), value(row, Column::DeskY).toDouble());
        paintNameTag(*painter, desk + QPointF(2, -22), value(row, Column::TagWidth).toDouble(),
            value(row, Column::Name).toString(), value(row, Column::Active).toBool(),
            value(row, Column::TagBorder).value<QColor>(), value(row, Column::DotColour).value<QColor>(),
            tagFont);
    }

    for (int row = 0; row < occupants->count(); ++row) {
        // Only occupants that are not active get a seat shadow, placed 4 pixels below their figure
        // box.
        if (!value(row, Column::Active).toBool())
            paintSeatShadow(*painter,
                QPointF(value(row, Column::FigureX).toDouble(), value(row, Column::FigureY).toDouble() + 4));
    }
}

void OfficeBackdrop::paintOverlay(QPainter *painter)
{
    const OfficePalette palette;
    // Source mode writes the transparent fill as it is, which wipes the last picture; a blended
    // fill of transparent would leave that picture untouched. Blending comes back for everything
    // drawn after.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->fillRect(QRectF(0, 0, width(), height()), Qt::transparent);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!m_model)
        return;
    // Door openings, in the corridors' colour over whoever walks through them.
    const RowValuesModel *fixtures = m_model->fixtures();
    for (int row = 0; row < fixtures->count(); ++row) {
        if (fixtures->value(row, 0).toString() == QLatin1String("door"))
            painter->fillRect(QRectF(fixtures->value(row, 1).toDouble(), fixtures->value(row, 2).toDouble(),
                                  fixtures->value(row, 3).toDouble(), fixtures->value(row, 4).toDouble()),
                palette.corridor());
    }

    // Plaques: the room's number in muted text, its name in capitals.
    static const char *const names[] = { "STRATEGY", "MANAGEMENT", "EXECUTION", "VAULT" };
    QFont numberFont(m_monoFamily);
    numberFont.setPixelSize(10);
    QFont nameFont(m_displayFamily);
    nameFont.setPixelSize(11);
    nameFont.setWeight(QFont::Bold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    for (int room = 0; room < 4; ++room) {
        const QRectF rect = roomRect(Room(room), m_model->innerWidth());
        // Rooms are numbered from 01, so room index 2, the execution room, shows 03.
        const QString number = QStringLiteral("0%1").arg(room + 1);
        const QPointF at = rect.topLeft() + QPointF(14, 14);
        paintText(*painter, at, number, numberFont, palette.textDim());
        // The name starts 6 pixels after the number's measured width.
        paintText(*painter, at + QPointF(textWidth(number, numberFont) + 6, 0), QLatin1String(names[room]),
            nameFont, palette.textSoft());
    }

    // Faint scan lines over the whole scene, their tiles centred on it as a tiled image's are.
    const QImage &lines = sprite(QStringLiteral("floors/scanlines.png"));
    QBrush scanLines(lines);
    // Example: a scene 1000 wide with 64-pixel tiles gives (1000 − 64) / 2 = 468, and 468 mod 64 =
    // 20, so the tiles start 20 pixels in, just as a centred tile would.
    scanLines.setTransform(QTransform::fromTranslate(std::fmod((width() - lines.width()) / 2, lines.width()),
        std::fmod((height() - lines.height()) / 2, lines.height())));
    painter->fillRect(QRectF(0, 0, width(), height()), scanLines);
}

void OfficeBackdrop::paintRoom(QPainter *painter, int room, const QRectF &rect)
{
    const OfficePalette palette;
    painter->save();
    // Clipped to the room and moved to its corner, so everything below uses room-local coordinates
    // and nothing spills into the corridors. The restore at the end undoes both.
    painter->setClipRect(rect);
    painter->translate(rect.topLeft());
    const QRectF floor(0, 0, rect.width(), rect.height());
    switch (Room(room)) {
    case Room::Strategy:
        painter->fillRect(floor, QBrush(sprite(QStringLiteral("floors/planks.png"))));
        break;
    case Room::Management:
        painter->fillRect(floor, QBrush(sprite(QStringLiteral("floors/checker.png"))));
        break;
    case Room::Execution:
        // Plain, with two faint patches of light.
        painter->fillRect(floor, palette.executionFloor());
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 6));
        painter->drawEllipse(QRectF(rect.width() * 0.12, rect.height() * 0.42, 150, 90));
        painter->drawEllipse(QRectF(rect.width() * 0.55, rect.height() * 0.58, 170, 80));
        painter->setRenderHint(QPainter::Antialiasing, false);
        break;
    case Room::Vault: {
        painter->fillRect(floor, QBrush(sprite(QStringLiteral("floors/vault.png"))));
        // A soft green glow in the middle.
        QRadialGradient glow(floor.center(), 160);
        QColor centre = palette.accent();
        centre.setAlpha(40);
        QColor edge = centre;
        edge.setAlpha(0);
        glow.setColorAt(0, centre);
        glow.setColorAt(1, edge);
        painter->fillRect(floor, glow);
        break;
    }
    }
    // The wall band along the top, with its dark bottom edge.
    painter->fillRect(QRectF(0, 0, rect.width(), 56), palette.wall());
    painter->fillRect(QRectF(0, 54, rect.width(), 2), palette.wallEdge());

    for (const FurniturePiece &piece : furniture()) {
        if (int(piece.room) != room)
            continue;
        // Pieces are placed in the room's size truncated to whole pixels and drawn at size times
        // spriteScale. The table's order is the drawing order, so later pieces cover earlier ones.
        const QPoint at = piece.topLeft(int(rect.width()), int(rect.height()));
        painter->drawImage(QRectF(at, QSizeF(piece.size * spriteScale, piece.size * spriteScale)),
            sprite(QStringLiteral("furniture/%1.png").arg(piece.sprite)));
    }
    painter->restore();
}

} // namespace tw::office
