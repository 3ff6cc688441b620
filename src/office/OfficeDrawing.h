#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace tw::office {

// The small drawn parts of the office that stand still between changes of the data: painted
// into the scene's backdrop and overlay instead of being items of their own, so a frame of the
// running scene does not visit them. Positions are in the painter's coordinates (the scene's
// inner top-left corner); sizes are those of the scene's measures.

// A rectangle with a border inside its edge, as the scene's framed boxes are drawn.
void paintFramedRect(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &border,
    double borderWidth, double radius = 0);

// A water cooler whose 22 × 34 body has its top-left corner at `body`; the bottle stands 12
// pixels above it.
void paintWaterCooler(QPainter &painter, QPointF body);

// The 64 × 4 task bar over a desk at `desk`, its fill `fill` pixels wide, glowing while active.
void paintTaskBar(QPainter &painter, QPointF desk, const QColor &colour, double fill, bool active);

// A name tag at `topLeft`, `width` wide: the status dot (with its glow while active) and the
// name in 9-pixel monospaced text.
void paintNameTag(QPainter &painter, QPointF topLeft, double width, const QString &name, bool active,
    const QColor &border, const QColor &dot, const QFont &font);

// The soft shadow under a seated figure whose 68 × 68 box has its top-left corner at `box`.
void paintSeatShadow(QPainter &painter, QPointF box);

// Text whose box of the font's line height has its top-left corner at `topLeft`.
void paintText(
    QPainter &painter, QPointF topLeft, const QString &text, const QFont &font, const QColor &colour);

// The name tags' lettering: 9-pixel text of the monospaced `family`.
QFont nameTagFont(const QString &family);

// The width (unrounded) and height (whole pixels) of `text` as a text item lays it out.
double textWidth(const QString &text, const QFont &font);
double textHeight(const QFont &font);

} // namespace tw::office
