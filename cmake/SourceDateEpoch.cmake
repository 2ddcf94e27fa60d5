# Every time cpack writes into a package is SOURCE_DATE_EPOCH when it is set:
# the archive members' and every file's. This file, cpack's project config
# (CPACK_PROJECT_CONFIG_FILE, read before each generator runs), sets it when
# the build has not: to the date of the commit built, so two packages built
# from one commit come out byte for byte the same. A distribution's build
# sets its own.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND git -C "${CPACK_ORVANEL_SOURCE_DIR}" log -1 --format=%ct
                  RESULT_VARIABLE gitStatus OUTPUT_VARIABLE commitTime ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(gitStatus EQUAL 0 AND commitTime MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commitTime}")
  else()
    message(WARNING "CPack: ${CPACK_ORVANEL_SOURCE_DIR} is no git checkout, so the package's times are when it is "
                    "built and two builds of it differ. Set SOURCE_DATE_EPOCH to the source's date "
                    "(seconds since 1970) for a package that builds the same every time.")
  endif()
endif()
