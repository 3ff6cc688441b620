// Draws the application's icon at each of its sizes into <folder>/<size>x<size>/apps/, the layout
// of the freedesktop icon theme "hicolor", for `cmake --install`. Usage: render_icons <folder>
#include "AppIcon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: render_icons <folder>\n", stderr);
        return 2;
    }
    for (const int size : tw::app::appIconSizes()) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(folder)
            || !tw::app::appIconImage(size).save(folder + QStringLiteral("/com.tarnwick.app.png"))) {
            std::fprintf(stderr, "could not write the %dpx icon\n", size);
            return 1;
        }
    }
    return 0;
}
