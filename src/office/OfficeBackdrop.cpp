#include "office/OfficeBackdrop.h"

#include "office/OfficeLayout.h"
#include "office/OfficePalette.h"

#include <QPainter>

namespace tw::office {

namespace {

const QString spriteRoot = QStringLiteral(":/tarnwick/office/sprites/");

} // namespace

OfficeBackdrop::OfficeBackdrop(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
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
        connect(m_model, &OfficeSceneModel::rosterChanged, this, [this] { update(); });
        connect(m_model, &OfficeSceneModel::geometryChanged, this, [this] { update(); });
    }
    update();
    emit modelChanged();
}

const QImage &OfficeBackdrop::sprite(const QString &path)
{
    auto found = m_sprites.find(path);
    if (found == m_sprites.end())
        found = m_sprites.insert(path, QImage(spriteRoot + path));
    return *found;
}

void OfficeBackdrop::paint(QPainter *painter)
{
    const OfficePalette palette;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(QRectF(0, 0, width(), height()), palette.inside());
    if (!m_model)
        return;
    const double innerWidth = m_model->innerWidth();
    const QRectF strategy = roomRect(Room::Strategy, innerWidth);
    // The corridors: the middle column and row.
    const QBrush corridor(sprite(QStringLiteral("floors/corridor.png")));
    painter->fillRect(QRectF(strategy.right(), 0, corridorWidth, height()), corridor);
    painter->fillRect(QRectF(0, strategy.bottom(), width(), corridorWidth), corridor);

    for (int room = 0; room < 4; ++room)
        paintRoom(painter, room, roomRect(Room(room), innerWidth));

    // The desks of the shown occupants.
    const RowValuesModel *occupants = m_model->occupants();
    for (int row = 0; row < occupants->count(); ++row) {
        const QPointF at(occupants->value(row, OfficeSceneModel::DeskX).toDouble(),
            occupants->value(row, OfficeSceneModel::DeskY).toDouble());
        const QString name = occupants->value(row, OfficeSceneModel::DeskSprite).toString();
        painter->drawImage(QRectF(at, QSizeF(64, 64)), sprite(QStringLiteral("furniture/%1.png").arg(name)));
    }
}

void OfficeBackdrop::paintRoom(QPainter *painter, int room, const QRectF &rect)
{
    const OfficePalette palette;
    painter->save();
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
        const QPoint at = piece.topLeft(int(rect.width()), int(rect.height()));
        painter->drawImage(QRectF(at, QSizeF(piece.size * spriteScale, piece.size * spriteScale)),
            sprite(QStringLiteral("furniture/%1.png").arg(piece.sprite)));
    }
    painter->restore();
}

} // namespace tw::office
