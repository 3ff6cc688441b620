/*
 * Draws the office's moving figures as one scene-graph subtree, built from the scene model's three
 * row models: occupants, walkers and squares. setModel hooks the models' dataChanged and
 * modelReset signals, and each of them schedules update(). When a change touches the role that
 * decides who shows, countShown also recounts seated figures and visible couriers, emitting
 * shownChanged only if a count differs. On the render side, updatePaintNode builds a SpritesNode
 * once, rebuilds the seat nodes only when the set of seated rows changes, and otherwise just
 * retextures, moves and fades existing nodes through place. Textures are owned by the SpritesNode,
 * and no image node owns its texture.
 */
#include "office/OfficeSprites.h"

#include "office/OfficeDrawing.h"
#include "office/OfficePalette.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QSGTexture>

#include <array>
#include <memory>

namespace tw::office {

namespace {

constexpr int frameSize = 68; // one frame of a walk sheet
// Fixes the sizes of the walker and document node arrays. countShown and updatePaintNode read
// walker rows 0 to 3 whatever the walkers model's count is.
constexpr int walkerCount = 4;
constexpr int squareCount = 2;
// The order here is the order of SpritesNode::sheets, so a name's index here picks its texture
// there.
const QStringList sheetNames { QStringLiteral("lex"), QStringLiteral("nora"), QStringLiteral("pip"),
    QStringLiteral("theo") };

// A 12 × 14 document: paper in `fill` with a border and two lines of writing.
QImage documentImage(const QColor &fill, const QColor &border)
{
    // The 12 × 14 size must match the 12 × 14 source and target rects that updatePaintNode gives
    // the document nodes.
    QImage image(12, 14, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintFramedRect(painter, QRectF(0, 0, 12, 14), fill, border, 1, 1);
    painter.fillRect(QRect(3, 4, 6, 1), border);
    painter.fillRect(QRect(3, 7, 6, 1), border);
    return image;
}

// A 12 × 14 tile in the palette's accent colours with no writing, the texture shared by both
// flying squares.
QImage squareImage()
{
    const OfficePalette palette;
    QImage image(12, 14, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintFramedRect(painter, QRectF(0, 0, 12, 14), palette.accentGlow(), palette.accent(), 1);
    return image;
}

// The nodes of every sprite and the textures they share, made once per window. The containers
// are (identity) transform nodes rather than plain ones: the software renderer looks up a
// changed node's inherited position and opacity by its parent, and keeps them only for
// transform, clip and opacity nodes.
class SpritesNode : public QSGTransformNode {
public:
    // Uploads every texture first, because addFaded falls back to the first sheet. The children
    // are then appended in drawing order, bottom to top: the seat container, four walkers, four
    // documents and two squares.
    explicit SpritesNode(QQuickWindow *window)
    {
        for (const QString &name : sheetNames) {
            const QImage sheet(
                QStringLiteral(":/tarnwick/office/sprites/teammates/%1-walk-sheet.png").arg(name));
            sheets.emplace_back(window->createTextureFromImage(sheet));
        }
        const OfficePalette palette;
        amberDocument.reset(
            window->createTextureFromImage(documentImage(QColor(0xFCD34D), QColor(0x92400E))));
        greenDocument.reset(
            window->createTextureFromImage(documentImage(palette.accentGlow(), palette.accent())));
        square.reset(window->createTextureFromImage(squareImage()));

        appendChildNode(seats);
        for (int i = 0; i < walkerCount; ++i)
            walkers.at(i) = addFaded(window, nullptr);
        for (int i = 0; i < walkerCount; ++i)
            documents.at(i) = addFaded(window, i < 2 ? amberDocument.get() : greenDocument.get());
        for (int i = 0; i < squareCount; ++i) {
            squares.at(i) = addFaded(window, square.get());
            squares.at(i).image->setFiltering(QSGTexture::Linear); // they shrink as they land
        }
    }

    struct Faded {
        QSGOpacityNode *opacity = nullptr;
        QSGImageNode *image = nullptr;
    };

    // indexOf gives -1 for a name not in sheetNames, and the max turns that into 0, so an unknown
    // sheet name draws with the first sheet.
    QSGTexture *sheet(const QString &name) const
    {
        return sheets.at(std::max<qsizetype>(0, sheetNames.indexOf(name))).get();
    }

    std::vector<std::unique_ptr<QSGTexture>> sheets;
    std::unique_ptr<QSGTexture> amberDocument;
    std::unique_ptr<QSGTexture> greenDocument;
    std::unique_ptr<QSGTexture> square;
    QSGTransformNode *seats = new QSGTransformNode; // an image node per seated figure, in occupant order
    // Compared against the freshly computed list in updatePaintNode. While they are equal, seat
    // child i stands for row seatedRows[i].
    QList<int> seatedRows; // the occupant rows the seat nodes stand for
    std::array<Faded, walkerCount> walkers;
    std::array<Faded, walkerCount> documents;
    std::array<Faded, squareCount> squares;

private:
    // Each pair starts at opacity 0, so nothing shows until updatePaintNode sets a real opacity. A
    // null texture is replaced by the first sheet so the image node always has one. ownsTexture is
    // false because the unique_ptr members free the textures.
    Faded addFaded(QQuickWindow *window, QSGTexture *texture)
    {
        Faded f;
        f.opacity = new QSGOpacityNode;
        f.opacity->setOpacity(0);
        f.image = window->createImageNode();
        f.image->setFiltering(QSGTexture::Nearest);
        f.image->setOwnsTexture(false);
        f.image->setTexture(texture ? texture : sheets.front().get());
        f.opacity->appendChildNode(f.image);
        appendChildNode(f.opacity);
        return f;
    }
};

// Sets what an image node shows, leaving it untouched (and undrawn) when nothing differs.
void place(QSGImageNode *node, QSGTexture *texture, const QRectF &rect, const QRectF &source)
{
    if (node->texture() != texture)
        node->setTexture(texture);
    if (node->rect() != rect)
        node->setRect(rect);
    if (node->sourceRect() != source)
        node->setSourceRect(source);
}

QRectF frameRect(int column, int row)
{
    return QRectF(column * frameSize, row * frameSize, frameSize, frameSize);
}

} // namespace

OfficeSprites::OfficeSprites(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void OfficeSprites::setModel(OfficeSceneModel *model)
{
    // Returning early keeps a repeated assignment from connecting the same handlers twice.
    if (m_model == model)
        return;
    if (m_model) {
        // Drops every connection from the old models to this item, including the modelReset
        // lambdas.
        m_model->occupants()->disconnect(this);
        m_model->walkers()->disconnect(this);
        m_model->squares()->disconnect(this);
    }
    m_model = model;
    if (m_model) {
        // Every change moves something; only some change who shows.
        const auto moved = [this](int showingRole) {
            return [this, showingRole](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (roles.contains(showingRole))
                    countShown();
                update();
            };
        };
        connect(m_model->occupants(), &QAbstractItemModel::dataChanged, this,
            moved(Qt::UserRole + 1 + OfficeSceneModel::Active));
        connect(m_model->walkers(), &QAbstractItemModel::dataChanged, this,
            moved(Qt::UserRole + 1 + OfficeSceneModel::WalkerOpacity));
        // Squares never affect seatedShown or walkersShown, so only a repaint is needed.
        connect(m_model->squares(), &QAbstractItemModel::dataChanged, this, [this] { update(); });
        for (RowValuesModel *rows : { m_model->occupants(), m_model->walkers(), m_model->squares() })
            connect(rows, &QAbstractItemModel::modelReset, this, [this] {
                countShown();
                update();
            });
    }
    // With a null model both counts become 0.
    countShown();
    update();
    emit modelChanged();
}

// An occupant counts as seated when Active is false; a courier counts when its opacity is above 0.
// For example, 5 occupants with 2 active give 3 seated.
void OfficeSprites::countShown()
{
    int seated = 0;
    int walkers = 0;
    if (m_model) {
        const RowValuesModel *occupants = m_model->occupants();
        for (int row = 0; row < occupants->count(); ++row)
            seated += !occupants->value(row, OfficeSceneModel::Active).toBool();
        for (int i = 0; i < walkerCount; ++i)
            walkers += m_model->walkers()->value(i, OfficeSceneModel::WalkerOpacity).toDouble() > 0;
    }
    if (seated != m_seatedShown || walkers != m_walkersShown) {
        m_seatedShown = seated;
        m_walkersShown = walkers;
        emit shownChanged();
    }
}

// With no model the old tree is deleted and nullptr returned, so a later model starts from a fresh
// SpritesNode.
QSGNode *OfficeSprites::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *root = static_cast<SpritesNode *>(old);
    if (!m_model) {
        delete root;
        return nullptr;
    }
    if (!root)
        root = new SpritesNode(window());

    // Seated figures: those at their desks who are not busy, each on its own sheet.
    using Occupant = OfficeSceneModel::OccupantColumn;
    const RowValuesModel *occupants = m_model->occupants();
    QList<int> seated;
    for (int row = 0; row < occupants->count(); ++row) {
        if (!occupants->value(row, Occupant::Active).toBool())
            seated.append(row);
    }
    // Seat nodes are rebuilt only when the set or order of seated rows changes. Per-frame motion
    // then just updates the existing nodes.
    if (seated != root->seatedRows) {
        while (QSGNode *child = root->seats->firstChild()) {
            root->seats->removeChildNode(child);
            delete child;
        }
        for (qsizetype i = 0; i < seated.size(); ++i) {
            QSGImageNode *figure = window()->createImageNode();
            figure->setFiltering(QSGTexture::Nearest);
            figure->setOwnsTexture(false);
            figure->setTexture(root->sheets.front().get()); // the renderer reads it on adding
            root->seats->appendChildNode(figure);
        }
        root->seatedRows = seated;
    }
    // Walks the seat children in step with seated. Both have the same length because the children
    // were created from this same list.
    auto *figure = static_cast<QSGImageNode *>(root->seats->firstChild());
    for (const int row : std::as_const(seated)) {
        const auto value = [&](Occupant column) { return occupants->value(row, column); };
        // The figure sits 4 pixels below its recorded Y. For example, FigureX 100, FigureDx 2,
        // FigureY 50 and FigureDy -1 give a top-left of (102, 53).
        const QPointF at(value(Occupant::FigureX).toDouble() + value(Occupant::FigureDx).toInt(),
            value(Occupant::FigureY).toDouble() + 4 + value(Occupant::FigureDy).toInt());
        place(figure, root->sheet(value(Occupant::Sheet).toString()),
            QRectF(at, QSizeF(frameSize, frameSize)), frameRect(value(Occupant::FrameColumn).toInt(), 0));
        figure = static_cast<QSGImageNode *>(figure->nextSibling());
    }

    // The couriers, a 68-pixel figure in each 64-pixel box, and the documents above their
    // right shoulders.
    using Walker = OfficeSceneModel::WalkerColumn;
    const RowValuesModel *walkers = m_model->walkers();
    for (int i = 0; i < walkerCount; ++i) {
        const auto value = [&](Walker column) { return walkers->value(i, column); };
        const QPointF box(value(Walker::WalkerX).toDouble(), value(Walker::WalkerY).toDouble());
        const SpritesNode::Faded &walker = root->walkers.at(i);
        walker.opacity->setOpacity(value(Walker::WalkerOpacity).toDouble());
        // The 68-pixel frame is shifted up and left by 2 to centre it on the 64-pixel box. A box
        // at (180, 90) gives a frame rect of (178, 88, 68, 68).
        place(walker.image, root->sheet(value(Walker::WalkerSheet).toString()),
            QRectF(box - QPointF(2, 2), QSizeF(frameSize, frameSize)),
            frameRect(value(Walker::WalkerStep).toInt(), value(Walker::WalkerRow).toInt()));
        const SpritesNode::Faded &document = root->documents.at(i);
        document.opacity->setOpacity(value(Walker::DocumentOpacity).toDouble());
        // The document node keeps the texture chosen at construction. For a box at (180, 90) it is
        // drawn at (222, 108), 12 × 14.
        place(document.image, document.image->texture(), QRectF(box + QPointF(42, 18), QSizeF(12, 14)),
            QRectF(0, 0, 12, 14));
    }

    // The squares, shrinking about their centres as they reach the vault.
    using Square = OfficeSceneModel::SquareColumn;
    const RowValuesModel *squares = m_model->squares();
    for (int i = 0; i < squareCount; ++i) {
        const auto value = [&](Square column) { return squares->value(i, column).toDouble(); };
        const double scale = value(Square::SquareScale);
        // The centre is the top-left plus half of 12 × 14. At (720, 600) with scale 0.8, the
        // centre is (726, 607) and the rect is (721.2, 601.4, 9.6, 11.2).
        const QPointF centre(value(Square::SquareX) + 6, value(Square::SquareY) + 7);
        const SpritesNode::Faded &square = root->squares.at(i);
        square.opacity->setOpacity(value(Square::SquareOpacity));
        place(square.image, square.image->texture(),
            QRectF(centre - QPointF(6 * scale, 7 * scale), QSizeF(12 * scale, 14 * scale)),
            QRectF(0, 0, 12, 14));
    }
    return root;
}

} // namespace tw::office
