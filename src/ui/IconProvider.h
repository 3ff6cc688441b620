#pragma once

#include <QQuickImageProvider>

namespace tw::ui {

// Serves the application's line icons as "image://icon/<name>?color=<#rrggbb>". The SVGs are
// drawn with stroke="currentColor", so one drawing serves every colour the theme asks for.
class IconProvider : public QQuickImageProvider {
public:
    IconProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The SVG text for an icon with its colour filled in; empty when there is no such icon.
    static QByteArray coloredSvg(const QString &name, const QString &color);
};

} // namespace tw::ui
