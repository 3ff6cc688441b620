#pragma once

#include "host/StartupConfig.h"

class QQmlApplicationEngine;
class QQuickWindow;

namespace tw::app {

// Finds the window "main" among the engine's root objects and applies the configured title,
// sizes and flags to it. Returns nullptr when the QML did not produce that window.
QQuickWindow *setUpMainWindow(QQmlApplicationEngine &engine, const host::WindowConfig &config);

} // namespace tw::app
