# On the disc a sample package is a starter of the sample installer in the runtime folder,
# which an installed copy leaves out; installed, each is the sample installer itself, on
# the system's libraries as the installed launcher is. Sample packages are known by being
# copies of the starter, since the disc's folders hold whatever was put in them. Included
# by the install script, which sets DISCDIR, STARTER and INSTALLER.
if(IS_ABSOLUTE "${DISCDIR}")
  set(disc "$ENV{DESTDIR}${DISCDIR}")
else()
  set(disc "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${DISCDIR}")
endif()
file(SHA256 "${STARTER}" starter)
file(GLOB_RECURSE files LIST_DIRECTORIES false "${disc}/*")
foreach(file IN LISTS files)
  file(SIZE "${file}" size)
  file(SIZE "${STARTER}" starter_size)
  if(size EQUAL starter_size)
    file(SHA256 "${file}" sum)
    if(sum STREQUAL starter)
      file(COPY_FILE "${INSTALLER}" "${file}")
      file(RPATH_REMOVE FILE "${file}")
    endif()
  endif()
endforeach()
