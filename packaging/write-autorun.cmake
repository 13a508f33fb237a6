# Writes the disc's autorun.sh with the name of the loader that the built launcher asks
# for, so that the script can start the launcher where the medium gives it no execute
# bit. The name is read from the launcher itself, not guessed.
# It also names the oldest C library the launcher and the runtime the disc carries can
# run on, which the runtime's collection found (GLIBC_FLOOR_FILE).
# Usage: cmake -DREADELF=... -DLAUNCHER=... -DTEMPLATE=... -DOUTPUT=... -DGLIBC_FLOOR_FILE=...
#        -P write-autorun.cmake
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
file(READ ${GLIBC_FLOOR_FILE} GLIBC_FLOOR)
if(NOT GLIBC_FLOOR MATCHES "^[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "${GLIBC_FLOOR_FILE} holds no C library version: [${GLIBC_FLOOR}]")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
