# The disc as a USB stick: a FAT32 image of the disc folder beside the ISO image, made
# into a file by packaging/disc-image.sh, as the ISO image is, without root or a mount.
# `dd` of it onto a stick gives a stick whose autorun.sh starts the launcher.
set(QUARVELLA_STICK_LABEL QUARVELLA CACHE STRING
  "Volume label of the disc's stick image: up to 11 capital letters, digits, blanks, _ and -")
# What every FAT formatter and reader takes as a label; the stick is mounted under it.
string(LENGTH "${QUARVELLA_STICK_LABEL}" label_length)
if(NOT QUARVELLA_STICK_LABEL MATCHES "^[A-Z0-9_-]([A-Z0-9 _-]*[A-Z0-9_-])?$" OR label_length GREATER 11)
  message(FATAL_ERROR "QUARVELLA_STICK_LABEL \"${QUARVELLA_STICK_LABEL}\" is no FAT volume label: up to 11 capital letters, digits, blanks, _ and -, no blank at either end")
endif()

set(STICK_FILE ${CMAKE_BINARY_DIR}/quarvella-demo.img)
find_program(MCOPY mcopy)
find_program(MKFS_FAT NAMES mkfs.fat PATHS /usr/sbin /sbin)
# Made afresh each time, as the ISO image is: packages dropped into the disc folder are
# no build outputs.
if(MCOPY AND MKFS_FAT)
  add_custom_target(stick
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/disc-image.sh stick ${DISC_DIR} ${STICK_FILE} ${QUARVELLA_STICK_LABEL}
    BYPRODUCTS ${STICK_FILE}
    COMMENT "Making quarvella-demo.img, the disc's stick image"
    VERBATIM)
  add_dependencies(stick disc-autorun)
else()
  add_custom_target(stick
    COMMAND ${CMAKE_COMMAND} -E echo "mtools or dosfstools is not installed: tools/ensure-packages installs them"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
# Where the tests find the images and the label.
set_target_properties(iso PROPERTIES IMAGE ${ISO_FILE})
set_target_properties(stick PROPERTIES IMAGE ${STICK_FILE} LABEL "${QUARVELLA_STICK_LABEL}")
