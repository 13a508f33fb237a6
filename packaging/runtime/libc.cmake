# The C library the disc carries for systems whose own is older than the build machine's
# (Debian 11, Ubuntu 20.04 and 22.04, RHEL 8 and 9): the build machine's C library and
# loader with glibc's other run-time libraries and its name-service modules, and the four
# libraries that the carried runtime otherwise takes from the system (libstdc++, libgcc_s,
# libz, libuuid), which are as old as the system's C library there. They lie in a folder
# of their own, runtime/libc, that no runpath names: only the disc's starter puts it on
# the carried loader's library path, when the system's C library is older than the build's,
# so on every other system the launcher runs on the system's own, as before, and the
# packages it starts never see the folder. Their licences, and where each package's exact
# source is, go to runtime/licences.
#
# Included from packaging/runtime/CMakeLists.txt; run as a script it does the collecting:
#   cmake -DOUTPUT=<disc>/runtime -DCARRIED_GLIBC=2.36 -DFLOOR_FILE=... -P libc.cmake
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(LIBC_STAMP ${CMAKE_BINARY_DIR}/runtime-libc-stamp)
  # After the runtime's collection, which makes the licences folder afresh.
  add_custom_command(OUTPUT ${LIBC_STAMP}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${RUNTIME_DIR} -DCARRIED_GLIBC=${CARRIED_GLIBC}
            -DFLOOR_FILE=${GLIBC_FLOOR_FILE} -P ${CMAKE_CURRENT_LIST_FILE}
    COMMAND ${CMAKE_COMMAND} -E touch ${LIBC_STAMP}
    DEPENDS ${GLIBC_FLOOR_FILE} ${CMAKE_CURRENT_LIST_FILE} ${CMAKE_CURRENT_LIST_DIR}/licences.cmake
    COMMENT "Collecting the C library the disc carries for older systems"
    VERBATIM)
  add_custom_target(disc-libc ALL DEPENDS ${LIBC_STAMP})
  return()
endif()

foreach(var OUTPUT CARRIED_GLIBC FLOOR_FILE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "libc.cmake needs -D${var}=...")
  endif()
endforeach()

# glibc's run-time libraries, less those only debuggers and profilers load.
execute_process(COMMAND dpkg-query --listfiles libc6 OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the package database does not list libc6")
endif()
string(REGEX MATCHALL "[^\n]*/(ld-linux-x86-64\\.so\\.2|lib[a-z_]+\\.so\\.[0-9]+)\n" glibc "${listed}")
list(TRANSFORM glibc STRIP)
list(FILTER glibc EXCLUDE REGEX "/lib(c_malloc_debug|thread_db|BrokenLocale)\\.so")
set(others libstdc++.so.6 libgcc_s.so.1 libz.so.1 libuuid.so.1)
set(files)
foreach(name IN LISTS others)
  find_library(found_${name} NAMES ${name} PATHS /lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu NO_DEFAULT_PATH REQUIRED)
  list(APPEND files ${found_${name}})
endforeach()

set(folder ${OUTPUT}/libc)
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder})
set(sources)
foreach(file IN LISTS glibc files)
  get_filename_component(name ${file} NAME)
  if(EXISTS ${folder}/${name})
    continue()  # the loader is listed under /lib64 too
  endif()
  file(REAL_PATH ${file} real)
  file(COPY_FILE ${real} ${folder}/${name})
  list(APPEND sources ${real})
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/licences.cmake)
owning_packages(packages ${sources})

# The starter compares the system's C library against the version it was built with,
# which must be this one; and this one must give what every carried file asks for.
execute_process(COMMAND ${folder}/ld-linux-x86-64.so.2 --inhibit-cache --library-path ${folder} ${folder}/libc.so.6
  OUTPUT_VARIABLE banner)
string(REGEX MATCH "release version ([0-9]+\\.[0-9]+)" found "${banner}")
set(version "${CMAKE_MATCH_1}")
file(READ ${FLOOR_FILE} floor)
if(NOT version STREQUAL CARRIED_GLIBC OR floor VERSION_GREATER version)
  message(FATAL_ERROR "the carried C library is ${version}, the starter expects ${CARRIED_GLIBC}, the runtime needs ${floor}")
endif()

# The licences, as Debian ships them, with the texts of the common licences they name;
# glibc, gcc, zlib and util-linux are free software whose licences (the LGPL for the C
# library) ask that their source be had: each package's Debian source package and version
# names it exactly.
copy_licences(${OUTPUT} ${packages})
set(text "The C library and the libraries in runtime/libc were built from these Debian source\npackages, each at snapshot.debian.org/package/<source>/<version>/:\n\n")
foreach(package IN LISTS packages)
  execute_process(COMMAND dpkg-query --show "--showformat=\${source:Package} \${source:Version}" ${package}
    OUTPUT_VARIABLE source)
  string(APPEND text "${package}: ${source}\n")
endforeach()
file(WRITE ${OUTPUT}/licences/libc-sources.txt "${text}")
file(GLOB carried ${folder}/*)
list(LENGTH carried count)
message(STATUS "Carried C library ${version}: ${count} files from ${packages}")
