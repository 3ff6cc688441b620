#pragma once

class QQmlEngine;

namespace tw::ui {

class Theme;

// Everything a QML engine needs before it loads a Tarnwick view: the Theme singleton, the icon
// provider and the qrc import path. Used by main.cpp and by the UI tests alike.
void installUi(QQmlEngine &engine, Theme *theme);

} // namespace tw::ui
