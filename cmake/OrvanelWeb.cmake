# The web build's own settings (cmake/emscripten-wasm32.cmake): every
# program a WebAssembly module with threads, run under Node on the machine's
# own files.
include_guard(GLOBAL)

# Threads in every object: a std::thread in code built without them aborts
# when it starts.
add_compile_options(-pthread)
# main runs in a thread of its own, so the runtime's own thread stays free to
# start the workers that other threads run in (a join on it would wait for a
# worker that never starts); the exit status is main's; the files are the
# machine's, by their own names; the game's screens and pictures need more
# than the default 16 MB.
add_link_options(-pthread -sPROXY_TO_PTHREAD -sEXIT_RUNTIME=1 -sNODERAWFS=1 -sINITIAL_MEMORY=128MB)
