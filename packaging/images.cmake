# The disc's images, side by side in the build folder: the ISO image (Rock Ridge and
# Joliet) and the FAT32 image of a USB stick. disc-image.sh makes both, for these
# targets and for tools/make-disc, so every image of the disc is made one way and both
# hold the same files. They are made afresh each time they are asked for: packages a
# user drops into the disc folder are no build outputs, so nothing else would notice
# them. `dd` of the stick image onto a stick gives a stick whose autorun.sh starts the
# launcher.
set(QUARVELLA_STICK_LABEL QUARVELLA CACHE STRING
  "Volume label of the disc's stick image: up to 11 capital letters, digits, blanks, _ and -")
# What every FAT formatter and reader takes as a label; the stick is mounted under it.
string(LENGTH "${QUARVELLA_STICK_LABEL}" label_length)
if(NOT QUARVELLA_STICK_LABEL MATCHES "^[A-Z0-9_-]([A-Z0-9 _-]*[A-Z0-9_-])?$" OR label_length GREATER 11)
  message(FATAL_ERROR "QUARVELLA_STICK_LABEL \"${QUARVELLA_STICK_LABEL}\" is no FAT volume label: up to 11 capital letters, digits, blanks, _ and -, no blank at either end")
endif()
set(ISO_FILE ${CMAKE_BINARY_DIR}/quarvella-demo.iso)
set(STICK_FILE ${CMAKE_BINARY_DIR}/quarvella-demo.img)

# A target that makes the image of the disc folder with disc-image.sh (KIND and ARGS are
# its own), where the programs it runs are installed, and otherwise says what is missing.
# The image's file is its property IMAGE, for the tests.
function(disc_image_target target)
  cmake_parse_arguments(PARSE_ARGV 1 image "" "KIND;IMAGE;COMMENT" "ARGS;PROGRAMS")
  foreach(program IN LISTS image_PROGRAMS)
    string(MAKE_C_IDENTIFIER "${program}_program" found)
    find_program(${found} ${program} PATHS /usr/sbin /sbin)
    if(NOT ${found})
      add_custom_target(${target}
        COMMAND ${CMAKE_COMMAND} -E echo "${program} is not installed: tools/ensure-packages installs it"
        COMMAND ${CMAKE_COMMAND} -E false)
      return()
    endif()
  endforeach()
  add_custom_target(${target}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/disc-image.sh ${image_KIND} ${DISC_DIR} ${image_IMAGE} ${image_ARGS}
    BYPRODUCTS ${image_IMAGE}
    COMMENT "${image_COMMENT}"
    VERBATIM)
  add_dependencies(${target} disc-autorun)
  set_target_properties(${target} PROPERTIES IMAGE ${image_IMAGE})
endfunction()

disc_image_target(iso KIND iso IMAGE ${ISO_FILE} PROGRAMS xorriso
  COMMENT "Making quarvella-demo.iso from the sample disc")
disc_image_target(stick KIND stick IMAGE ${STICK_FILE} ARGS ${QUARVELLA_STICK_LABEL} PROGRAMS mkfs.fat mcopy
  COMMENT "Making quarvella-demo.img, the disc's stick image")
set_target_properties(stick PROPERTIES LABEL "${QUARVELLA_STICK_LABEL}")
