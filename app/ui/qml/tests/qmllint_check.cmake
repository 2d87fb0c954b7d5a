# Lints every view with qmllint against the module as built and fails when the views have more
# warnings than qmllint_baseline.txt records. The number only goes down: whoever removes warnings
# writes the new count there. Run by CTest (test "qmllint_views") with
#   -DQMLLINT=<qmllint> -DSOURCE_DIR=<app/ui/qml> -DBASELINE=<file>
#   -DIMPORT_PATH=<the folder that holds the built module "Vellicor">
# Qt's own modules come from qmllint's default import path.
foreach(variable QMLLINT SOURCE_DIR IMPORT_PATH BASELINE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "qmllint_check.cmake needs -D${variable}=...")
  endif()
endforeach()

file(GLOB_RECURSE views RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.qml)
list(SORT views)
execute_process(COMMAND ${QMLLINT} -I ${IMPORT_PATH} ${views}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
# Semicolons and brackets would split or join CMake list items.
string(REGEX REPLACE "[][;]" "_" listed "${output}")
string(REGEX MATCHALL "(^|\n)Warning: [^\n]*" warnings "${listed}")
list(LENGTH warnings count)
if(count EQUAL 0 AND NOT status EQUAL 0)
  message(FATAL_ERROR "qmllint failed (${status}) without a warning:\n${output}")
endif()

file(READ ${BASELINE} baseline)
string(STRIP "${baseline}" baseline)
if(NOT baseline MATCHES "^[0-9]+$")
  message(FATAL_ERROR "${BASELINE} must hold one number, not \"${baseline}\"")
endif()

# The warnings by kind: the message with the names in it left out.
set(kinds "")
foreach(warning IN LISTS warnings)
  string(REGEX REPLACE "^\n?Warning: [^:]+:([0-9]+:[0-9]+:)? ?" "" kind "${warning}")
  string(REGEX REPLACE "\"[^\"]*\"" "\"…\"" kind "${kind}")
  list(APPEND kinds "${kind}")
endforeach()
list(REMOVE_DUPLICATES kinds)
set(summary "")
foreach(kind IN LISTS kinds)
  set(n 0)
  foreach(warning IN LISTS warnings)
    string(REGEX REPLACE "^\n?Warning: [^:]+:([0-9]+:[0-9]+:)? ?" "" other "${warning}")
    string(REGEX REPLACE "\"[^\"]*\"" "\"…\"" other "${other}")
    if(other STREQUAL kind)
      math(EXPR n "${n} + 1")
    endif()
  endforeach()
  string(APPEND summary "  ${n}  ${kind}\n")
endforeach()

if(count GREATER baseline)
  message(FATAL_ERROR
    "qmllint: ${count} warnings in the views, more than the ${baseline} of ${BASELINE}.\n"
    "By kind:\n${summary}\n${output}")
endif()
if(count LESS baseline)
  message(STATUS "qmllint: ${count} warnings, fewer than the ${baseline} recorded: write ${count} "
                 "into ${BASELINE}.")
else()
  message(STATUS "qmllint: ${count} warnings, as recorded.")
endif()
message(STATUS "By kind:\n${summary}")
