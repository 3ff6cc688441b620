/*
 * Registers every .otf and .ttf font found under the fonts resource folder, logging a warning for
 * each one that fails. It then makes a 14-pixel Inter font the application default.
 */
#include "AppFonts.h"
#include "app/Log.h"

#include <QDebug>
#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace tw::app {

void loadApplicationFonts()
{
    QDirIterator it(QStringLiteral(":/tarnwick/fonts"), { QStringLiteral("*.otf"), QStringLiteral("*.ttf") });
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFontDatabase::addApplicationFont(path) < 0)
            qCWarning(lcApp) << "Failed to load font:" << path;
    }
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
}

} // namespace tw::app
