# The web build's own settings (cmake/emscripten-wasm32.cmake): every
# program a WebAssembly module with threads, either run under Node on the
# machine's own files (the tests), or, with ORVANEL_WEB_PAGE, loaded by the
# game's page (tools/web/page, tools/package-web.sh).
include_guard(GLOBAL)

option(ORVANEL_WEB_PAGE "Build the programs for the game's web page rather than for Node" OFF)

# Threads in every object: a std::thread in code built without them aborts
# when it starts.
add_compile_options(-pthread)
if(NOT ORVANEL_WEB_PAGE)
  # main runs in a thread of its own, so the runtime's own thread stays free
  # to start the workers that other threads run in (a join on it would wait
  # for a worker that never starts); the exit status is main's; the files
  # are the machine's, by their own names; the game's screens and pictures
  # need more than the default 16 MB.
  add_link_options(-pthread -sPROXY_TO_PTHREAD -sEXIT_RUNTIME=1 -sNODERAWFS=1 -sINITIAL_MEMORY=128MB)
else()
  # main, the game's thread, runs in a thread of its own and the page's own
  # thread stays the window's, where SDL and the canvas live; a worker is
  # ready for it before main is called. The page starts main itself (again
  # for another game, with the runtime kept alive between games), and reads
  # and writes the in-page files for the player's own scene.
  add_link_options(-pthread -sPROXY_TO_PTHREAD -sPTHREAD_POOL_SIZE=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0
                   -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web,worker
                   -sEXPORTED_RUNTIME_METHODS=FS,callMain)
endif()

# emscripten's own CMake package for SDL2 names its SDL2 port, which it would
# download: the window takes SDL2 built from Debian's source
# (tools/web/sdl2.sh), named by SDL2_DIR.
if(ORVANEL_WINDOW AND NOT SDL2_DIR)
  message(FATAL_ERROR "The web window needs SDL2 built by tools/web/sdl2.sh: configure with "
                      "-DSDL2_DIR=\"$(tools/web/sdl2.sh | tail -n 1)/lib/cmake/SDL2\"")
endif()
