# Installs the build tree into a fresh prefix: qorctl alone must land there, in sbin, and run.
# cmake -DBUILD=<build dir> -DPREFIX=<empty prefix> -P install_test.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
if(NOT installed STREQUAL "sbin/qorctl")
  message(FATAL_ERROR "installed: '${installed}', expected 'sbin/qorctl' alone")
endif()
execute_process(COMMAND ${PREFIX}/sbin/qorctl version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
file(REMOVE_RECURSE ${PREFIX})
if(NOT rc EQUAL 0 OR NOT out MATCHES "^QORCTL version 10\\.2\\.0\\.0\n")
  message(FATAL_ERROR "sbin/qorctl version: status ${rc}, output '${out}'")
endif()
