# Writes and installs the command quarvella-demo and the desktop entry for the prefix of
# this installation, which may differ from the configured one. The command starts the
# disc's autorun.sh, found relative to itself, so the launcher runs in the disc's folder
# also when started from a terminal anywhere; the entry names the command and, as its
# working folder, the disc. Installed into a distribution's own /usr, the command goes
# to /usr/games, where Debian keeps games; anywhere else to BINDIR. Included by the
# install script, which sets APP_ID, BINDIR, DISCDIR, APPLICATIONS_DIR, LAUNCHER_TEMPLATE,
# ENTRY_TEMPLATE and STAGE.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(BINDIR games)
endif()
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
# Two installations into different places may run at once (a package is made while a
# test installs elsewhere): each writes its files in a folder of its own.
string(MD5 place "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(stage "${STAGE}/${place}")
file(RELATIVE_PATH BIN_TO_DISC "${full_BINDIR}" "${full_DISCDIR}")
configure_file("${LAUNCHER_TEMPLATE}" "${stage}/quarvella-demo" @ONLY)
file(INSTALL DESTINATION "${full_BINDIR}" TYPE PROGRAM FILES "${stage}/quarvella-demo")
configure_file("${ENTRY_TEMPLATE}" "${stage}/${APP_ID}.desktop" @ONLY)
file(INSTALL DESTINATION "${full_APPLICATIONS_DIR}" TYPE FILE FILES "${stage}/${APP_ID}.desktop")
