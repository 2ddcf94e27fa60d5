# The web build's own settings (cmake/emscripten-wasm32.cmake): every
# program a WebAssembly module, either run under Node on the machine's own
# files (the tests), or, with ORVANEL_WEB_PAGE, loaded by the game's page
# (tools/web/page, tools/package-web.sh). Two builds of each:
# - with threads (ORVANEL_WEB_THREADS, the default): the game and its window
#   on threads of their own, as everywhere; a page runs it only when it is
#   cross-origin isolated and shared memory reaches its workers;
# - single-threaded, for every other page: no threads or atomics anywhere
#   (emscripten links no objects built with and without them together), the
#   game on the page's own thread, its sleep handing that thread back to the
#   browser, which runs the window's work meanwhile.
include_guard(GLOBAL)

option(ORVANEL_WEB_PAGE "Build the programs for the game's web page rather than for Node" OFF)
option(ORVANEL_WEB_THREADS "Build the programs with threads; OFF for the single-threaded build" ON)

if(ORVANEL_WEB_THREADS)
  # Threads in every object: a std::thread in code built without them aborts
  # when it starts.
  add_compile_options(-pthread)
endif()
if(NOT ORVANEL_WEB_PAGE)
  # The exit status is main's; the files are the machine's, by their own
  # names; the game's screens and pictures need more than the default 16 MB.
  # With threads, main runs in a thread of its own, so the runtime's own
  # thread stays free to start the workers that other threads run in (a join
  # on it would wait for a worker that never starts).
  add_link_options(-sEXIT_RUNTIME=1 -sNODERAWFS=1 -sINITIAL_MEMORY=128MB)
  if(ORVANEL_WEB_THREADS)
    add_link_options(-pthread -sPROXY_TO_PTHREAD)
  endif()
else()
  # The page starts main itself (again for another game, with the runtime
  # kept alive between games), and reads and writes the in-page files for
  # the player's own scene. With threads, main, the game's thread, runs in a
  # thread of its own and the page's own thread stays the window's, where
  # SDL and the canvas live; a worker is ready for it before main is called.
  add_link_options(-sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0 -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1
                   -sEXPORTED_RUNTIME_METHODS=FS,callMain)
  if(ORVANEL_WEB_THREADS)
    add_link_options(-pthread -sPROXY_TO_PTHREAD -sPTHREAD_POOL_SIZE=1 -sENVIRONMENT=web,worker)
  else()
    add_link_options(-sENVIRONMENT=web)
  endif()
endif()

# orvanel_web_game_loop(TARGET): a program that runs the game's loop. In the
# single-threaded build its sleep returns to the browser and resumes after
# (Asyncify); the loop reaches the sleep through direct calls only, so
# calls through pointers need no unwinding, which keeps the module small.
function(orvanel_web_game_loop target)
  if(NOT ORVANEL_WEB_THREADS)
    target_link_options(${target} PRIVATE -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1)
  endif()
endfunction()

# emscripten's own CMake package for SDL2 names its SDL2 port, which it would
# download: the window takes SDL2 built from Debian's source
# (tools/web/sdl2.sh), named by SDL2_DIR.
if(ORVANEL_WINDOW AND NOT SDL2_DIR)
  message(FATAL_ERROR "The web window needs SDL2 built by tools/web/sdl2.sh: configure with "
                      "-DSDL2_DIR=\"$(tools/web/sdl2.sh | tail -n 1)/lib/cmake/SDL2\" (tools/web/sdl2.sh single "
                      "for the single-threaded build)")
endif()
