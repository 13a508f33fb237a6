# Collects into the disc's runtime folder everything the launcher needs that a bare
# desktop may lack: the libraries it and its plugins load, the plugins, the fonts its
# windows use, and the copyright and licence file of each Debian package they come from.
# Every carried library gets the runpath $ORIGIN, every plugin $ORIGIN/../../lib, so the
# whole chain of libraries resolves inside the folder without any variable, whichever
# way the launcher is started. Also writes the highest C library version that any
# carried file needs, for autorun.sh to check.
#
# Usage: cmake -DLAUNCHER=... -DQT_PLUGINS=... -DPLUGINS=kind/lib.so;... -DOPENED=lib;...
#              -DFONTS=file;... -DSTAND_INS=lib;...
#              -DFONTS_CONF=... -DFC_CACHE=... -DOUTPUT=<disc>/runtime -DFLOOR_FILE=... -DPATCHELF=...
#              -DREADELF=... -P collect.cmake
cmake_minimum_required(VERSION 3.25)

# What every Linux system has and what must match the running system, after the
# exclude list that portable application bundles publish: these come from the system.
#  - The C library and the loader, which must match the kernel interfaces and each other.
#  - libgcc_s and libstdc++, which every C++ program on the system shares; their newer
#    versions keep every older interface, and the package manager itself needs both.
#  - libz and libuuid: in every Debian-based system down to the minimal one, because
#    the package manager and the essential tools need them.
#  - Graphics drivers (libGL*, libdrm, libgbm, libglapi, DRI): they must match the
#    running kernel and hardware. The launcher paints without OpenGL, and no plugin that
#    would load a driver (xcbglintegrations, wayland-graphics-integration-client,
#    egldeviceintegrations) is carried, so it never loads one.
# The other libraries on that list (libX11, libxcb, libfontconfig, libfreetype,
# libharfbuzz, libexpat, libglib, libICE, libSM, libgpg-error) are carried on purpose:
# a desktop without X libraries or fonts (a Wayland-only or minimal install) lacks them
# (a minimal trixie has not even libgpg-error), their interfaces are stable, and fontconfig reads only the disc's own
# configuration, never the system's, so a system of another version does not confuse it.
set(from_system
  "^ld-linux"
  "^lib(c|m|dl|pthread|rt|resolv|util|anl|mvec|thread_db|BrokenLocale|cidn|nsl)\\.so"
  "^libnss_"
  "^libgcc_s\\.so" "^libstdc\\+\\+\\.so"
  "^libz\\.so" "^libuuid\\.so"
  "^libGL\\.so" "^libdrm" "^libgbm" "^libglapi" "^libxcb-dri[23]"
  "^libEGL_" "^libGLX_" "^libGLESv")
# Exception to that list: libQt6Gui names the vendor-neutral dispatchers libEGL.so.1,
# libGLX.so.0 and libOpenGL.so.0 (which pull in libGLdispatch.so.0) as needed libraries,
# and binds the 25 functions it calls of them when it loads, so the loader refuses to
# start it without them. They are carried: they choose and load a vendor's driver only
# when a program asks for an OpenGL display or context, which the launcher never does,
# so no driver is ever loaded (the bare-system test checks the memory map). Stand-ins
# answering "no OpenGL" would save 1.2 MB of a start's reads (40 ms from a USB 2 stick)
# at the price of imitating every entry point Qt binds; the dispatchers are small and
# stable enough to keep.
# Kept for features the launcher uses:
#  - libQt6DBus and libdbus-1: Qt's accessibility bridge speaks D-Bus to screen readers
#    (AT-SPI), and libQt6Gui names libQt6DBus as needed. The D-Bus library's own need,
#    libsystemd, is met by a stand-in of the disc's (socket-activation.cpp): the two
#    calls it makes serve only a bus daemon, and the real one brings five more libraries.
#  - libglib-2.0 and libpcre2-8: libQt6Core, libQt6Gui, libQt6XcbQpa and libharfbuzz all
#    name it as needed, and Qt's event loop runs on it.
#  - ICU: libQt6Core names it; of its 30 MB of data a start reads 0.2 MB, through the
#    index at its front (start-files.cmake reads ahead no more).
# STAND_INS: libraries of the disc's own carried in place of the system's of the same
# name, whose dependencies are then not looked for.

foreach(var LAUNCHER QT_PLUGINS PLUGINS OPENED FONTS STAND_INS FONTS_CONF FC_CACHE OUTPUT FLOOR_FILE PATCHELF READELF)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "collect.cmake needs -D${var}=...")
  endif()
endforeach()

# A stale copy would let the search below resolve to itself through the launcher's runpath.
# The launcher itself lies in the folder too.
file(REMOVE_RECURSE ${OUTPUT}/lib ${OUTPUT}/plugins ${OUTPUT}/fonts ${OUTPUT}/licences)
file(MAKE_DIRECTORY ${OUTPUT}/lib ${OUTPUT}/fonts ${OUTPUT}/licences/common-licenses)

set(plugin_files)
foreach(plugin IN LISTS PLUGINS)
  if(NOT EXISTS ${QT_PLUGINS}/${plugin})
    message(FATAL_ERROR "Qt plugin ${QT_PLUGINS}/${plugin} is not installed")
  endif()
  list(APPEND plugin_files ${QT_PLUGINS}/${plugin})
endforeach()

set(stood_in)
foreach(library IN LISTS STAND_INS)
  get_filename_component(name ${library} NAME)
  string(REGEX REPLACE "([.+])" "\\\\\\1" name "${name}")
  list(APPEND stood_in "^${name}$")
endforeach()

# OPENED: libraries that Qt opens by itself when present, which no file names as needed.
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${LAUNCHER}
  MODULES ${plugin_files} ${OPENED}
  RESOLVED_DEPENDENCIES_VAR libraries
  UNRESOLVED_DEPENDENCIES_VAR unresolved
  PRE_EXCLUDE_REGEXES ${from_system} ${stood_in})
if(unresolved)
  message(FATAL_ERROR "libraries the launcher needs were not found: ${unresolved}")
endif()
list(APPEND libraries ${OPENED})
list(REMOVE_DUPLICATES libraries)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(failed)
    message(FATAL_ERROR "${ARGN}: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

set(sources)  # every carried file's origin on this system, for its package's licence
set(elves ${LAUNCHER})
foreach(library IN LISTS libraries)
  get_filename_component(name ${library} NAME)
  file(REAL_PATH ${library} real)
  file(COPY_FILE ${real} ${OUTPUT}/lib/${name})
  run(${PATCHELF} --set-rpath "$ORIGIN" ${OUTPUT}/lib/${name})
  list(APPEND sources ${real})
  list(APPEND elves ${OUTPUT}/lib/${name})
endforeach()
foreach(library IN LISTS STAND_INS)
  get_filename_component(name ${library} NAME)
  file(COPY_FILE ${library} ${OUTPUT}/lib/${name})
  list(APPEND elves ${OUTPUT}/lib/${name})
endforeach()
foreach(plugin IN LISTS PLUGINS)
  get_filename_component(kind ${plugin} DIRECTORY)
  file(MAKE_DIRECTORY ${OUTPUT}/plugins/${kind})
  file(COPY_FILE ${QT_PLUGINS}/${plugin} ${OUTPUT}/plugins/${plugin})
  run(${PATCHELF} --set-rpath "$ORIGIN/../../lib" ${OUTPUT}/plugins/${plugin})
  file(REAL_PATH ${QT_PLUGINS}/${plugin} real)
  list(APPEND sources ${real})
  list(APPEND elves ${OUTPUT}/plugins/${plugin})
endforeach()
foreach(font IN LISTS FONTS)
  file(REAL_PATH ${font} real)
  get_filename_component(name ${font} NAME)
  file(COPY_FILE ${real} ${OUTPUT}/fonts/${name})
  list(APPEND sources ${real})
endforeach()
file(COPY_FILE ${FONTS_CONF} ${OUTPUT}/fonts/fonts.conf)

# The fonts' cache, made here so that no start scans the fonts (a quarter of a start's
# work): fontconfig takes it for the fonts' folder wherever the disc is mounted, as the
# launcher names that folder by the fixed path below (app/CarriedRuntime.cpp), and
# trusts it while the folder keeps the time it has here, a whole even second that an
# ISO image and a FAT stick both keep. Elsewhere the launcher scans the fonts as before.
execute_process(COMMAND touch -d @946684800 ${OUTPUT}/fonts RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot set the time of ${OUTPUT}/fonts")
endif()
set(cache_conf ${OUTPUT}-fontcache.conf)
file(WRITE ${cache_conf} "<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">
<fontconfig>
  <dir>${OUTPUT}/fonts</dir>
  <remap-dir as-path=\"/quarvella-demo/runtime/fonts\">${OUTPUT}/fonts</remap-dir>
  <cachedir>${OUTPUT}/fontcache</cachedir>
</fontconfig>
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env FONTCONFIG_FILE=${cache_conf} ${FC_CACHE} --really-force
  RESULT_VARIABLE failed ERROR_VARIABLE err OUTPUT_QUIET)
file(REMOVE ${cache_conf})
file(GLOB caches ${OUTPUT}/fontcache/*.cache-*)
if(failed OR NOT caches)
  message(FATAL_ERROR "fc-cache made no cache of ${OUTPUT}/fonts: ${err}")
endif()

# The licences, as Debian ships them: the copyright file of every package a carried file
# comes from.
include(${CMAKE_CURRENT_LIST_DIR}/licences.cmake)
owning_packages(packages ${sources})
copy_licences(${OUTPUT} ${packages})

# The oldest C library that can run the disc: the highest symbol version any carried
# file asks of it.
set(floor 0)
foreach(elf IN LISTS elves)
  run(${READELF} --version-info --wide ${elf})
  string(REGEX MATCHALL "GLIBC_[0-9]+\\.[0-9]+(\\.[0-9]+)?" versions "${out}")
  foreach(version IN LISTS versions)
    string(REPLACE "GLIBC_" "" version ${version})
    if(version VERSION_GREATER floor)
      set(floor ${version})
    endif()
  endforeach()
endforeach()
file(WRITE ${FLOOR_FILE} "${floor}")
list(LENGTH libraries count)
message(STATUS "Carried runtime: ${count} libraries from ${packages}; needs C library ${floor} or newer")
