# The description compiler refuses what it cannot read, naming file, line and name, and
# a window class that disagrees with its description fails to build, either way.
#   cmake -DFORM_COMPILER=... -DSOURCE_ROOT=... -DVCL_ROOT=... -DCXX=... -DQt6_DIR=... -DGENERATOR=... -DWORK=...
#     -P check.cmake
set(failures 0)
macro(fail)
  message(SEND_ERROR ${ARGN})
  math(EXPR failures "${failures} + 1")
endmacro()

# A broken description: text, then what the error must say.
set(object "object Probe: TProbe\n")
set(image "  object Image1: TImage\n  end\n")
set(broken_texts
  "${object}${image}  object Image2: TImagine\n  end\nend\n"
  "${object}${image}${image}end\n"
  "${object}  OnClick = Image1\n${image}end\n"
  "${object}  Caption = 'open\nend\n"
  "${object}${image}")
set(broken_errors
  "broken.form, line 4, Image2: unknown class TImagine"
  "broken.form, line 4, Image1: a component of that name exists already"
  "broken.form, line 2, Image1: names both a component and a handler"
  "broken.form, line 2: unterminated text"
  "broken.form, line 4: 'end' expected before the end of the text")
file(MAKE_DIRECTORY ${WORK})
foreach(text expected IN ZIP_LISTS broken_texts broken_errors)
  file(WRITE ${WORK}/broken.form "${text}")
  file(REMOVE ${WORK}/broken.form.h)
  execute_process(COMMAND ${FORM_COMPILER} ${WORK}/broken.form ${WORK}/broken.form.h
    RESULT_VARIABLE rc ERROR_VARIABLE said)
  string(FIND "${said}" "Error reading ${WORK}/${expected}" at)
  if(rc EQUAL 0 OR at EQUAL -1 OR EXISTS ${WORK}/broken.form.h)
    fail("the compiler took or misreported:\n${text}\nexit ${rc}, said: ${said}")
  endif()
endforeach()
execute_process(COMMAND ${FORM_COMPILER} ${WORK}/absent.form ${WORK}/absent.form.h
  RESULT_VARIABLE rc ERROR_VARIABLE said)
if(rc EQUAL 0 OR NOT said MATCHES "Error reading .*absent.form: the window description cannot be read")
  fail("a missing description gave exit ${rc}: ${said}")
endif()

# The window classes: the one that agrees builds, each other fails with the compiler's
# word for what it lacks or has too much.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/fixture -B ${WORK}/fixture -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX} -DQt6_DIR=${Qt6_DIR} -DFORM_COMPILER=${FORM_COMPILER} -DSOURCE_ROOT=${SOURCE_ROOT} -DVCL_ROOT=${VCL_ROOT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fixture did not configure: ${said}")
endif()
set(cases agrees LACKS_HANDLER EXTRA_HANDLER LACKS_CONTROL)
set(expected_messages
  ""
  "abstract class type 'TProbe'.*TProbeBase::Ticked"
  "Closed\\(TObject\\*\\)' marked 'override', but does not override"
  "'Image2' was not declared")
foreach(case expected IN ZIP_LISTS cases expected_messages)
  # In the C locale the compiler quotes with plain apostrophes.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_COMMAND} --build ${WORK}/fixture --target ${case}
    RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      fail("${case}: a window class that agrees with its description did not build:\n${said}")
    endif()
  elseif(rc EQUAL 0 OR NOT said MATCHES "${expected}")
    fail("${case}: exit ${rc}, expected a failure matching \"${expected}\":\n${said}")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
