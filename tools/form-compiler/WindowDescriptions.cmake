# compile_window_descriptions(target description...)
#
# Makes from each folder/X.form the header folder/X.form.h in the build tree, with the
# window's controls, their bindings and its handlers, and gives target the include root
# that holds them. A project that has no form-compiler target of its own imports one.
function(compile_window_descriptions target)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/${target}-descriptions)
  foreach(description IN LISTS ARGN)
    get_filename_component(module ${description} NAME_WE)
    get_filename_component(folder ${description} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    set(header ${root}/${folder}/${module}.form.h)
    add_custom_command(OUTPUT ${header}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${root}/${folder}
      COMMAND form-compiler ${description} ${header}
      DEPENDS form-compiler ${description}
      COMMENT "Compiling the window description ${folder}/${module}.form"
      VERBATIM)
    target_sources(${target} PRIVATE ${header})
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
