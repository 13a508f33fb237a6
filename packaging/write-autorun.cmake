# Writes the disc's autorun.sh with the name of the loader that the built launcher asks
# for, so that the script can start the launcher where the medium gives it no execute
# bit. The name is read from the launcher itself, not guessed.
# Usage: cmake -DREADELF=... -DLAUNCHER=... -DTEMPLATE=... -DOUTPUT=... -P write-autorun.cmake
execute_process(COMMAND ${READELF} --program-headers --wide ${LAUNCHER}
  OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${READELF} cannot read ${LAUNCHER}")
endif()
string(REGEX MATCH "Requesting program interpreter: ([^]\n]*)\\]" found "${headers}")
set(LOADER "${CMAKE_MATCH_1}")
# The script quotes the name in single quotes: only plain path characters may pass.
if(NOT LOADER MATCHES "^/[A-Za-z0-9._/+-]+$")
  message(FATAL_ERROR "${LAUNCHER} names no loader that autorun.sh could start it with: [${LOADER}]")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
