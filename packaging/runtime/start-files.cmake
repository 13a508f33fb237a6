# Lists what a start of the disc's launcher reads of the disc, in the order it reads it:
# the launcher, the carried libraries in the order the loader loads them, the font
# configuration, cache and the fonts drawn with, the platform plugins Qt looks into and
# the X11 plugin's own libraries, then the libraries Qt opens by itself, into
# <disc>/runtime/start-files, which the disc's starter reads ahead in one pass before it
# starts the launcher, one line per piece: "<first block> <blocks> <path>",
# blocks of 4 KiB, path from the disc's root; "0 whole <path>" is the whole file. The
# ISO image lays those files first and in that order (disc-image.sh), so that the pass
# reads on without seeking.
# Of each file only the pieces a start reads are read ahead, as the profile start-reads
# (recorded by bench/medium/run.sh) names them: of the 55 MB the loader maps, a start
# touches 31. A file the profile does not name is read as far as the loader maps it (a
# launcher built with debug information has more after that than before), except that
# a mapped read-only segment larger than everything else the start reads (ICU's 30 MB
# of tables, looked up piecemeal through the index at their front) is read only for its
# first 256 KiB. A gap of less than 512 KiB is read through rather than jumped.
#
# Usage: cmake -DDISC=... -DLAUNCHER=... -DREADELF=... -DPLUGINS=kind/lib.so;...
#              -DPLATFORM=platforms/libqxcb.so -DOPENED=lib.so.N;... -DPROFILE=start-reads
#              -P start-files.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var DISC LAUNCHER READELF PLUGINS PLATFORM OPENED PROFILE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "start-files.cmake needs -D${var}=...")
  endif()
endforeach()

# The loader the launcher names lists the libraries as it would load them.
execute_process(COMMAND ${READELF} --program-headers --wide ${LAUNCHER} OUTPUT_VARIABLE headers)
string(REGEX MATCH "interpreter: ([^]]+)]" _ "${headers}")
set(LOADER ${CMAKE_MATCH_1})
if(NOT LOADER)
  message(FATAL_ERROR "${LAUNCHER} names no loader")
endif()

# A gap of 512 KiB takes a 16x DVD drive a fifth of a seek to read through, and a USB 2
# stick, whose jumps cost next to nothing, 17 ms: read through, it keeps the pass in one
# run on the one without costing the other much.
set(block 4096)
math(EXPR gap "524288 / ${block}")
set(huge 16777216)
set(piecemeal 262144)

# The carried libraries a file loads, in the loader's order, as paths from the disc.
function(loaded file out)
  execute_process(COMMAND ${LOADER} --list ${file} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${LOADER} --list ${file} failed")
  endif()
  string(REGEX MATCHALL "=> [^ ]+" found "${listing}")
  string(LENGTH "${DISC}/" prefix)
  set(paths)
  foreach(entry IN LISTS found)
    string(SUBSTRING "${entry}" 3 -1 path)
    string(FIND "${path}" "${DISC}/" at)
    if(at EQUAL 0)
      string(SUBSTRING "${path}" ${prefix} -1 path)
      cmake_path(SET path NORMALIZE "${path}")
      list(APPEND paths ${path})
    endif()
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

file(STRINGS ${PROFILE} profile REGEX "^[0-9]+ [0-9]+ ")
file(RELATIVE_PATH launcher ${DISC} ${LAUNCHER})
set(files ${launcher})
loaded(${LAUNCHER} libraries)
list(APPEND files ${libraries})
# The font configuration and cache, and the fonts the profile says a start opens: with
# the cache, fontconfig opens only the fonts the windows draw with.
list(APPEND files runtime/fonts/fonts.conf)
file(GLOB caches RELATIVE ${DISC} ${DISC}/runtime/fontcache/*.cache-*)
list(APPEND files ${caches})
file(GLOB fonts RELATIVE ${DISC} ${DISC}/runtime/fonts/*.ttf)
foreach(piece IN LISTS profile)
  string(REGEX MATCH "^[0-9]+ [0-9]+ (.+)$" _ "${piece}")
  if(CMAKE_MATCH_1 IN_LIST fonts)
    list(APPEND files ${CMAKE_MATCH_1})
  endif()
endforeach()
get_filename_component(kind ${PLATFORM} DIRECTORY)
set(scanned)
foreach(plugin IN LISTS PLUGINS)
  if(plugin MATCHES "^${kind}/")
    list(APPEND scanned runtime/plugins/${plugin})
  endif()
endforeach()
list(APPEND files ${scanned})
loaded(${DISC}/runtime/plugins/${PLATFORM} libraries)
list(APPEND files ${libraries})
foreach(library IN LISTS OPENED)
  list(APPEND files runtime/lib/${library})
  loaded(${DISC}/runtime/lib/${library} libraries)
  list(APPEND files ${libraries})
endforeach()
list(REMOVE_DUPLICATES files)

# What the start reads of one file, as "<first block> <count>" pairs, or "whole": the
# pieces the recorded profile names, or for a file it does not know (a library added
# since), as far as the loader maps it.
function(pieces path out)
  file(SIZE ${DISC}/${path} size)
  math(EXPR end "(${size} + ${block} - 1) / ${block}")
  set(ranges)
  foreach(piece IN LISTS profile)
    string(REGEX MATCH "^([0-9]+) ([0-9]+) (.+)$" _ "${piece}")
    if(CMAKE_MATCH_3 STREQUAL path)
      math(EXPR last "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
      list(APPEND ranges "${CMAKE_MATCH_1}:${last}")
    endif()
  endforeach()
  if(NOT ranges)
    execute_process(COMMAND ${READELF} --program-headers --wide ${DISC}/${path}
      OUTPUT_VARIABLE headers ERROR_QUIET RESULT_VARIABLE not_elf)
    string(REGEX MATCHALL "\n *LOAD +0x[0-9a-f]+ +0x[0-9a-f]+ +0x[0-9a-f]+ +0x[0-9a-f]+ +0x[0-9a-f]+ +[RWE ]+" loads "${headers}")
    if(not_elf OR NOT loads)
      set(loads)
      list(APPEND ranges "0:${end}")
    endif()
    foreach(load IN LISTS loads)
      string(REGEX MATCHALL "0x[0-9a-f]+|[RWE]+ *[RWE]*$" fields "${load}")
      list(GET fields 0 offset)
      list(GET fields 3 length)
      list(GET fields 5 flags)
      math(EXPR offset "${offset}")
      math(EXPR length "${length}")
      if(length GREATER huge AND NOT flags MATCHES "W|E")
        set(length ${piecemeal})
      endif()
      math(EXPR first "${offset} / ${block}")
      math(EXPR last "(${offset} + ${length} + ${block} - 1) / ${block}")
      list(APPEND ranges "${first}:${last}")
    endforeach()
  endif()
  # Merged across gaps that take less to read than to jump, from the file's start and on
  # to its end likewise, where the pass goes on into the next file; clipped to the file,
  # which may have changed since the profile was recorded.
  list(APPEND ranges "${end}:${end}")
  set(merged)
  set(from 0)
  set(to 0)
  macro(piece_read)
    if(to GREATER from)
      math(EXPR count "${to} - ${from}")
      list(APPEND merged "${from} ${count}")
    endif()
  endmacro()
  foreach(range IN LISTS ranges)
    string(REPLACE ":" ";" range ${range})
    list(GET range 0 first)
    list(GET range 1 last)
    if(last GREATER end)
      set(last ${end})
    endif()
    math(EXPR jump "${first} - ${to}")
    if(jump LESS gap)
      if(last GREATER to)
        set(to ${last})
      endif()
    elseif(first LESS last OR first EQUAL end)
      piece_read()
      set(from ${first})
      set(to ${last})
    endif()
  endforeach()
  piece_read()
  if(merged STREQUAL "0 ${end}")
    set(merged whole)
  endif()
  set(${out} ${merged} PARENT_SCOPE)
endfunction()

set(list "")
foreach(path IN LISTS files)
  pieces(${path} read)
  foreach(piece IN LISTS read)
    if(piece STREQUAL whole)
      string(APPEND list "0 whole ${path}\n")
    else()
      string(APPEND list "${piece} ${path}\n")
    endif()
  endforeach()
endforeach()
file(WRITE ${DISC}/runtime/start-files "${list}")
