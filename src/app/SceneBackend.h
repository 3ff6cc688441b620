#pragma once

#include <QString>

namespace tw::app {

// What the machine draws OpenGL with, as far as can be told before any window exists.
struct GraphicsFacts {
    QString platform; // the Qt platform plugin: "xcb", "wayland", "offscreen", ...
    bool renderNode = false; // a GPU render node (/dev/dri/renderD*) can be opened
    bool mesaForcedSoftware = false; // Mesa told to draw in software (LIBGL_ALWAYS_SOFTWARE)
    bool backendChosen
        = false; // the person chose Qt Quick's backend themselves (QT_QUICK_BACKEND, QSG_RHI_BACKEND)
};

// Whether the window should use Qt Quick's software scene graph instead of OpenGL. Without a GPU,
// OpenGL on Linux is Mesa's llvmpipe: it draws the same pixels on the CPU, but loads LLVM and
// compiles shaders, which costs about 100 MiB more resident memory and a slower first frame. With
// a GPU the OpenGL scene graph and its threaded render loop stay.
bool useSoftwareScene(const GraphicsFacts &facts);

// The facts of this machine and process.
GraphicsFacts currentGraphicsFacts();

// Applies useSoftwareScene() to the windows still to be made. Call after the QGuiApplication
// exists and before the first window.
void chooseSceneBackend();

} // namespace tw::app
