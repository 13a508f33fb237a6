# Strips the programs of the installed disc when the installation strips (`cmake --install
# --strip`, and cpack), as Debian strips them: debugging symbols and the compiler's notes
# go. Packages are found by content, since a disc's folders hold whatever was put in them;
# a Windows program or a script is left as it is. Included by the install script, which
# sets DISCDIR and STRIP.
if(NOT CMAKE_INSTALL_DO_STRIP)
  return()
endif()
if(IS_ABSOLUTE "${DISCDIR}")
  set(disc "$ENV{DESTDIR}${DISCDIR}")
else()
  set(disc "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${DISCDIR}")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false "${disc}/*")
foreach(file IN LISTS files)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${STRIP}" --remove-section=.comment --remove-section=.note "${file}"
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot strip ${file}")
    endif()
  endif()
endforeach()
