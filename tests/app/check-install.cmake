# `cmake --install` of the application into a throw-away prefix: the program, the launcher entry
# naming the program and its icon, and the icon at each size the window uses.
# Usage: cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P check-install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component tarnwick
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path
    bin/tarnwick
    share/applications/com.tarnwick.app.desktop
    share/icons/hicolor/32x32/apps/com.tarnwick.app.png
    share/icons/hicolor/128x128/apps/com.tarnwick.app.png
    share/icons/hicolor/256x256/apps/com.tarnwick.app.png
    share/icons/hicolor/scalable/apps/com.tarnwick.app.svg)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/com.tarnwick.app.desktop entry)
foreach(line "Exec=tarnwick" "Icon=com.tarnwick.app" "Type=Application")
  string(FIND "${entry}" "${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the launcher entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
