# Writes the disc's autorun.sh with the name of the loader that the disc's starter asks
# for, so that the script can start it where the medium gives it no execute bit. The
# name is read from the starter itself, not guessed.
# Usage: cmake -DREADELF=... -DSTARTER=... -DTEMPLATE=... -DOUTPUT=... -P write-autorun.cmake
execute_process(COMMAND ${READELF} --program-headers --wide ${STARTER}
  OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${READELF} cannot read ${STARTER}")
endif()
string(REGEX MATCH "Requesting program interpreter: ([^]\n]*)\\]" found "${headers}")
set(LOADER "${CMAKE_MATCH_1}")
# The script quotes the name in single quotes: only plain path characters may pass.
if(NOT LOADER MATCHES "^/[A-Za-z0-9._/+-]+$")
  message(FATAL_ERROR "${STARTER} names no loader that autorun.sh could start it with: [${LOADER}]")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
