# Writes and installs the desktop entry for the prefix of this installation. Its working
# folder is the disc's, so the launcher opens every category folder there. Included by
# the install script, which sets APP_ID, BINDIR, DISCDIR, APPLICATIONS_DIR, TEMPLATE and
# STAGE.
foreach(dir BINDIR DISCDIR APPLICATIONS_DIR)
  if(IS_ABSOLUTE "${${dir}}")
    set(full_${dir} "${${dir}}")
  else()
    set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(BIN_FILE "${full_BINDIR}/quarvella-demo")
set(DISC_FOLDER "${full_DISCDIR}")
# Exec quotes the program in double quotes, which keeps blanks; these characters would
# need escapes of two kinds, and no sensible prefix holds them.
foreach(path IN ITEMS "${BIN_FILE}" "${DISC_FOLDER}")
  if(path MATCHES "[\"`$\\\\%\n]")
    message(FATAL_ERROR "the desktop entry cannot name ${path}: choose a prefix without \" ` $ \\ %")
  endif()
endforeach()
configure_file("${TEMPLATE}" "${STAGE}/${APP_ID}.desktop" @ONLY)
file(INSTALL DESTINATION "${full_APPLICATIONS_DIR}" TYPE FILE FILES "${STAGE}/${APP_ID}.desktop")
