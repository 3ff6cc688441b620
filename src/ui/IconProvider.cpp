/*
 * Turns an image id such as "name?color=#rrggbb" into a rendered icon: the name picks an SVG from
 * the resources, and coloredSvg writes the colour over every currentColor before QSvgRenderer
 * draws it at the requested size.
 */
#include "IconProvider.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace tw::ui {

IconProvider::IconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QByteArray IconProvider::coloredSvg(const QString &name, const QString &color)
{
    // Only lowercase letters, digits and hyphens are accepted, so a name can hold no slash or dot.
    static const QRegularExpression safeName(QStringLiteral("^[a-z0-9-]+$"));
    static const QRegularExpression safeColor(QStringLiteral("^#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$"));
    if (!safeName.match(name).hasMatch())
        return {};
    QFile file(QStringLiteral(":/tarnwick/icons/%1.svg").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    // A colour that is not #rrggbb or #rrggbbaa falls back to black.
    const QString fill = safeColor.match(color).hasMatch() ? color : QStringLiteral("#000000");
    svg.replace("currentColor", fill.toLatin1());
    return svg;
}

QImage IconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // Everything before the first '?' is the name; the rest is read as a URL query.
    const int question = id.indexOf(QLatin1Char('?'));
    const QString name = question < 0 ? id : id.left(question);
    const QUrlQuery query(question < 0 ? QString() : id.mid(question + 1));
    QString color = query.queryItemValue(QStringLiteral("color"), QUrl::FullyDecoded);

    // 24 × 24 when no usable size is requested.
    const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(24, 24);
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Unknown names give empty data; the renderer is then invalid and the image stays fully
    // transparent.
    QSvgRenderer renderer(coloredSvg(name, color));
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    if (size)
        *size = target;
    return image;
}

} // namespace tw::ui
