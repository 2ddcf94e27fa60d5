# Building for the web with Debian's emscripten: its own toolchain file, with
# what Debian's packages need beside it.
# - Node runs what is built, so CTest runs the tests through it. Node 20
#   loads emscripten's output only without its experimental fetch, and
#   rejects the thread flag emscripten's default would pass it.
# - emcc's optimiser needs Node modules Debian keeps in /usr/share/nodejs,
#   a folder Node does not search by itself.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
