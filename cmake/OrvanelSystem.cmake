# The one place that decides what the build is for. Every other CMake file
# switches on what it sets, never on the system's name:
#   ORVANEL_OS        windows or posix: which files of platform/system/ serve
#                     (opening files, the sleep, a program's start);
#   ORVANEL_DISPLAYS  the display systems whose links the window holds
#                     beside SDL's own, in the order it tries them (x11,
#                     wayland, win32); empty on any other system, which runs
#                     on SDL alone;
#   ORVANEL_PACKAGING debian (the FHS layout for games, the
#                     desktop entry and manual pages), windows (one folder,
#                     programs beside SDL2.dll, with their resources), web
#                     (WebAssembly programs that Node runs, their tests
#                     under it), or none (the programs alone).
include_guard(GLOBAL)

if(WIN32)
  set(ORVANEL_OS windows)
else()
  set(ORVANEL_OS posix)
endif()

# X11 on the Unix systems that have it: its headers are all the link needs,
# since it borrows the libX11 that SDL loads. Off, a Linux build shows its
# window through SDL alone.
set(haveX11 OFF)
if(UNIX AND NOT APPLE AND NOT ANDROID AND NOT EMSCRIPTEN)
  find_path(ORVANEL_XLIB_INCLUDE_DIR X11/Xlib.h)
  if(ORVANEL_XLIB_INCLUDE_DIR)
    set(haveX11 ON)
  endif()
endif()
option(ORVANEL_X11 "Build the X11 display link (the window on X11 through SDL alone when off)" ${haveX11})
if(ORVANEL_X11 AND NOT ORVANEL_XLIB_INCLUDE_DIR)
  message(FATAL_ERROR "ORVANEL_X11 is on, but X11/Xlib.h was not found: install libx11-dev, "
                      "or configure with -DORVANEL_X11=OFF to show the window through SDL alone")
endif()
# Wayland's link is SDL's with a look at the connection's health, through
# the libwayland-client SDL loads.
set(haveWayland OFF)
if(UNIX AND NOT APPLE AND NOT ANDROID AND NOT EMSCRIPTEN)
  set(haveWayland ON)
endif()
option(ORVANEL_WAYLAND "Build the Wayland display link (SDL's own, watching the connection)" ${haveWayland})
set(ORVANEL_DISPLAYS)
if(ORVANEL_X11)
  list(APPEND ORVANEL_DISPLAYS x11)
endif()
if(ORVANEL_WAYLAND)
  list(APPEND ORVANEL_DISPLAYS wayland)
endif()
if(WIN32)
  list(APPEND ORVANEL_DISPLAYS win32)
endif()

if(WIN32)
  set(ORVANEL_PACKAGING windows)
elseif(EMSCRIPTEN)
  set(ORVANEL_PACKAGING web)
elseif(UNIX AND NOT APPLE AND NOT ANDROID)
  set(ORVANEL_PACKAGING debian)
else()
  set(ORVANEL_PACKAGING none)
endif()

message(STATUS "Orvanel for ${CMAKE_SYSTEM_NAME}: system files ${ORVANEL_OS}, display links "
               "'${ORVANEL_DISPLAYS}' and SDL's, packaging ${ORVANEL_PACKAGING}")
