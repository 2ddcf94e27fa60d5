# The Windows build's own settings: one folder of programs beside SDL2.dll,
# everything else linked in, and each program's resources.
include_guard(GLOBAL)
enable_language(RC)

# Everything but SDL2 is linked into the programs: the C++ runtime and
# winpthread need no DLL beside them. No link time in them either, so one
# commit builds the same programs.
add_link_options(-static LINKER:--no-insert-timestamp)
# Every program in one folder beside SDL2.dll, so each runs where it is built.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# orvanel_windows_resources(TARGET DESCRIPTION [MANIFEST])
# The program's version information, as Explorer shows it, and with
# MANIFEST the game's manifest (data/windows/orvanel.manifest.in).
function(orvanel_windows_resources target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "MANIFEST" "" "")
  set(ORVANEL_PROGRAM ${target})
  set(ORVANEL_PROGRAM_DESCRIPTION "${description}")
  set(ORVANEL_MANIFEST_RESOURCE "")
  if(arg_MANIFEST)
    configure_file(${PROJECT_SOURCE_DIR}/data/windows/orvanel.manifest.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest
                   @ONLY)
    set(ORVANEL_MANIFEST_RESOURCE "1 24 \"${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest\"")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()
