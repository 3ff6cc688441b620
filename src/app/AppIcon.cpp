/*
 * Renders the single SVG resource into square transparent images at each size from appIconSizes,
 * and collects those images as pixmaps of one icon.
 */
#include "AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tw::app {

const QList<int> &appIconSizes()
{
    static const QList<int> sizes { 32, 128, 256 };
    return sizes;
}

QImage appIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Starts transparent, so areas the drawing leaves uncovered stay see-through instead of
    // holding uninitialised pixels.
    image.fill(Qt::transparent);
    QSvgRenderer drawing(QStringLiteral(":/tarnwick/app/tarnwick.svg"));
    QPainter painter(&image);
    drawing.render(&painter);
    return image;
}

QIcon appIcon()
{
    QIcon icon;
    for (const int size : appIconSizes())
        icon.addPixmap(QPixmap::fromImage(appIconImage(size)));
    return icon;
}

} // namespace tw::app
