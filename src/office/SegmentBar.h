#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tw::office {

// A skill's level as ten small squares, the first `level` of them in `colour`: one painted item
// instead of ten rectangles, since every item of an activity panel is repainted on each step of
// its fade.
class SegmentBar : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY looksChanged)
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY looksChanged)
    Q_PROPERTY(QColor emptyColour READ emptyColour WRITE setEmptyColour NOTIFY looksChanged)
public:
    explicit SegmentBar(QQuickItem *parent = nullptr);

    int level() const { return m_level; }
    void setLevel(int level);
    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    QColor emptyColour() const { return m_emptyColour; }
    void setEmptyColour(const QColor &colour);

    void paint(QPainter *painter) override;

signals:
    void looksChanged();

private:
    int m_level = 0;
    QColor m_colour;
    QColor m_emptyColour;
};

} // namespace tw::office
