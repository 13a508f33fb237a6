# The licences of carried files, as Debian ships them. Included by the runtime's
# collecting scripts.

# The installed packages that hold the given files, sorted, each once. On a merged-/usr
# system a package may have put a library under /lib or under /usr/lib, and the package
# database knows only that name.
function(owning_packages out)
  set(packages)
  foreach(source IN LISTS ARGN)
    string(REGEX REPLACE "^/usr/lib/" "/lib/" short ${source})
    string(REGEX REPLACE "^/lib/" "/usr/lib/" long ${short})
    execute_process(COMMAND dpkg-query --search ${source} ${long} ${short} OUTPUT_VARIABLE owner ERROR_QUIET)
    string(REGEX MATCH "^[^:,]+" package "${owner}")
    if(NOT package)
      message(FATAL_ERROR "no installed package holds ${source}")
    endif()
    list(APPEND packages ${package})
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(SORT packages)
  set(${out} ${packages} PARENT_SCOPE)
endfunction()

# Copies the copyright file of each package into <output>/licences, and the texts of the
# common licences they name into <output>/licences/common-licenses: Debian's copyright
# files name them by their place on a Debian system, which another system may not have.
function(copy_licences output)
  foreach(package IN LISTS ARGN)
    if(NOT EXISTS /usr/share/doc/${package}/copyright)
      message(FATAL_ERROR "${package} ships no /usr/share/doc/${package}/copyright")
    endif()
    file(COPY_FILE /usr/share/doc/${package}/copyright ${output}/licences/${package}.copyright)
    file(STRINGS /usr/share/doc/${package}/copyright lines REGEX "/usr/share/common-licenses/")
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]" named "${lines}")
    foreach(licence IN LISTS named)
      if(EXISTS ${licence})
        get_filename_component(name ${licence} NAME)
        file(REAL_PATH ${licence} real)
        file(COPY_FILE ${real} ${output}/licences/common-licenses/${name})
      endif()
    endforeach()
  endforeach()
endfunction()
