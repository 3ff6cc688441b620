#include "office/OfficeDrawing.h"

#include "office/OfficePalette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tw::office {

namespace {

// Where a box of `inner` length is centred in one of `outer`. Like centred items, an odd length
// counts its half as the larger, so boxes keep to whole pixels.
double centred(double outer, double inner)
{
    const auto half = [](double length) { return std::lround(length) % 2 ? (length + 1) / 2 : length / 2; };
    return half(outer) - half(inner);
}

QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

} // namespace

void paintFramedRect(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &border,
    double borderWidth, double radius)
{
    painter.save();
    if (radius <= 0) {
        // Square corners: the border as four strips and the inside, edges on whole pixels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        const double w = borderWidth;
        if (w > 0 && border.alpha() > 0) {
            painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), w), border);
            painter.fillRect(QRectF(rect.left(), rect.bottom() - w, rect.width(), w), border);
            painter.fillRect(QRectF(rect.left(), rect.top() + w, w, rect.height() - 2 * w), border);
            painter.fillRect(QRectF(rect.right() - w, rect.top() + w, w, rect.height() - 2 * w), border);
        }
        if (fill.alpha() > 0)
            painter.fillRect(rect.adjusted(w, w, -w, -w), fill);
    } else {
        painter.setRenderHint(QPainter::Antialiasing, true);
        const double half = borderWidth / 2;
        painter.setPen(borderWidth > 0 && border.alpha() > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
        painter.setBrush(fill.alpha() > 0 ? QBrush(fill) : QBrush(Qt::NoBrush));
        const double r = std::min({ radius, rect.width() / 2, rect.height() / 2 });
        painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), r - half, r - half);
    }
    painter.restore();
}

void paintWaterCooler(QPainter &painter, QPointF body)
{
    const OfficePalette palette;
    // The bottle, a little see-through, then the body over its foot.
    paintFramedRect(painter, QRectF(body + QPointF(5, -12), QSizeF(12, 14)),
        faded(palette.coolerBottle(), 0.9), faded(palette.wallEdge(), 0.9), 2, 3);
    paintFramedRect(painter, QRectF(body, QSizeF(22, 34)), palette.coolerBody(), palette.wallEdge(), 2, 2);
    painter.fillRect(QRectF(body + QPointF(5, 8), QSizeF(12, 4)), palette.textFaint());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.accentGlow());
    painter.drawEllipse(QRectF(body + QPointF(8, 25), QSizeF(4, 4)));
    painter.restore();
}

void paintTaskBar(QPainter &painter, QPointF desk, const QColor &colour, double fill, bool active)
{
    const OfficePalette palette;
    const QPointF at = desk + QPointF(0, -10);
    paintFramedRect(painter, QRectF(at, QSizeF(64, 4)), palette.background(), palette.line(), 1);
    if (fill <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(at, QSizeF(fill, 4)), colour);
    painter.restore();
    if (active)
        paintFramedRect(painter, QRectF(at + QPointF(-2, -2), QSizeF(fill + 4, 8)), Qt::transparent,
            faded(colour, 0.3), 2, 3);
}

void paintNameTag(QPainter &painter, QPointF topLeft, double width, const QString &name, bool active,
    const QColor &border, const QColor &dot, const QFont &font)
{
    const OfficePalette palette;
    // Boxes are drawn on whole pixels, as the scene's rectangles are.
    paintFramedRect(painter, QRectF(topLeft, QSizeF(std::round(width), 14)),
        faded(palette.background(), 0.85), border, 1, 3);
    // The dot and the name sit in a row centred on the tag's height.
    const double rowHeight = textHeight(font);
    const QPointF row = topLeft + QPointF(6, centred(14, rowHeight));
    const QPointF dotCentre = row + QPointF(3, centred(rowHeight, 6) + 3);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    if (active) {
        painter.setBrush(faded(dot, 0.25));
        painter.drawEllipse(dotCentre, 8, 8);
    }
    painter.setBrush(dot);
    painter.drawEllipse(dotCentre, 3, 3);
    painter.restore();
    paintText(painter, row + QPointF(10, 0), name, font, palette.textSoft());
}

void paintSeatShadow(QPainter &painter, QPointF box)
{
    const OfficePalette palette;
    paintFramedRect(
        painter, QRectF(box + QPointF(21, 58), QSizeF(26, 8)), palette.shadow(), Qt::transparent, 0, 4);
}

void paintText(
    QPainter &painter, QPointF topLeft, const QString &text, const QFont &font, const QColor &colour)
{
    // Moved to the text's box first, then drawn on its baseline, as a text item is: glyphs land
    // on the same pixels as the items' do.
    painter.save();
    painter.translate(topLeft);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
    painter.restore();
}

QFont nameTagFont(const QString &family)
{
    QFont font(family);
    font.setPixelSize(9);
    return font;
}

double textWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double textHeight(const QFont &font)
{
    return std::ceil(QFontMetricsF(font).height());
}

} // namespace tw::office
