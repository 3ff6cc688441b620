/*
 * Paints ten squares in one pass, filling the first `level` of them; each setter repaints and
 * emits looksChanged only when its value changes.
 */
#include "office/SegmentBar.h"

#include "office/OfficeDrawing.h"

#include <QPainter>

namespace tw::office {

namespace {

constexpr int segments = 10;
constexpr int segmentSize = 6;
constexpr int segmentGap = 2;

} // namespace

SegmentBar::SegmentBar(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // Ten 6-pixel squares with nine 2-pixel gaps: 78 × 6.
    setImplicitSize(segments * segmentSize + (segments - 1) * segmentGap, segmentSize);
}

void SegmentBar::setLevel(int level)
{
    if (m_level == level)
        return;
    m_level = level;
    update();
    emit looksChanged();
}

void SegmentBar::setColour(const QColor &colour)
{
    if (m_colour == colour)
        return;
    m_colour = colour;
    update();
    emit looksChanged();
}

void SegmentBar::setEmptyColour(const QColor &colour)
{
    if (m_emptyColour == colour)
        return;
    m_emptyColour = colour;
    update();
    emit looksChanged();
}

void SegmentBar::paint(QPainter *painter)
{
    for (int i = 0; i < segments; ++i) {
        const QRectF square(i * (segmentSize + segmentGap), 0, segmentSize, segmentSize);
        // A level of zero or below leaves every square empty; ten or more fills them all.
        paintFramedRect(*painter, square, i < m_level ? m_colour : m_emptyColour, Qt::transparent, 0, 1);
    }
}

} // namespace tw::office
