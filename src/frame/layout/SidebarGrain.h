#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tw::frame {

// The sidebar's faint noise-grain texture: fractal value noise (base frequency 0.75, four
// octaves) drawn at 6 % opacity into a 180-pixel tile, laid over the background at 40 % in
// multiply mode and repeated.
class SidebarGrain : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr int tileSize = 180;

    explicit SidebarGrain(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    // The tile, made once per process.
    static const QImage &tile();
};

} // namespace tw::frame
