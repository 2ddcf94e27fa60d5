# The rules' numbers for the Python test scripts and the benchmarks, read from game/rules.h when
# CMake configures (again whenever rules.h changes), so they are written
# once: orvanel_rules.py in the build's py/ folder, which every script test
# finds on its PYTHONPATH. A rule that can no longer be read stops the
# configure.
include_guard(GLOBAL)

set(rulesHeader ${PROJECT_SOURCE_DIR}/game/rules.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rulesHeader})
file(READ ${rulesHeader} rules)

function(orvanel_rule out pattern)
  if(NOT rules MATCHES "${pattern}")
    message(FATAL_ERROR "cmake/RulesForPython.cmake: no match for '${pattern}' in game/rules.h")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

orvanel_rule(ORVANEL_SCREEN_WIDTH "screenWidth = ([0-9]+);")
orvanel_rule(ORVANEL_SCREEN_HEIGHT "screenHeight = ([0-9]+);")
orvanel_rule(limits "zoneLimits{([0-9, ]+)}")
orvanel_rule(labels "labelPositions{{([{}0-9, ]+)}};")
orvanel_rule(ORVANEL_LABEL_TEXT "labelText = \"([^\"]*)\";")
orvanel_rule(ORVANEL_SCREEN_MIDDLE_X "screenMiddleX = ([0-9]+);")
orvanel_rule(ORVANEL_SHOT_START_Y "startY = ([0-9.]+);")
orvanel_rule(ORVANEL_EASING_DIVISOR "easingDivisor = ([0-9.]+);")

# Zones as (low, high) x ranges, the last to the screen's edge.
string(REPLACE " " "" limits "${limits}")
string(REPLACE "," ";" limits "${limits}")
set(low 0)
set(zones)
foreach(high IN LISTS limits ITEMS ${ORVANEL_SCREEN_WIDTH})
  list(APPEND zones "(${low}, ${high})")
  set(low ${high})
endforeach()
list(JOIN zones ", " ORVANEL_ZONES)
# Labels as (x, y) corners.
string(REPLACE " " "" labels "${labels}")
string(REGEX REPLACE "{([0-9]+),([0-9]+)}" "(\\1, \\2)" labels "${labels}")
string(REPLACE ")," "), " ORVANEL_LABELS "${labels}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/orvanel_rules.py.in ${PROJECT_BINARY_DIR}/py/orvanel_rules.py @ONLY)
