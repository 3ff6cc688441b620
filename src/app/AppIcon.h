#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

namespace tw::app {

// The sizes the application's icon is drawn at, in pixels: 32, 128 and 256 (the 128 icon at
// double density).
const QList<int> &appIconSizes();

// The application's icon drawn from its one drawing at `size` × `size` pixels.
QImage appIconImage(int size);

// The icon at every size of appIconSizes(), for the window (and the window manager's
// _NET_WM_ICON on X11).
QIcon appIcon();

} // namespace tw::app
