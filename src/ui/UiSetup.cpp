/*
 * Sets up a QML engine in three calls; the engine takes ownership of the new IconProvider.
 */
#include "UiSetup.h"

#include "IconProvider.h"
#include "Theme.h"

#include <QQmlEngine>

namespace tw::ui {

void installUi(QQmlEngine &engine, Theme *theme)
{
    theme->provideTo(engine);
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QStringLiteral("icon"), new IconProvider);
}

} // namespace tw::ui
