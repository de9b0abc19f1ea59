# The remote tests talk to the stand-in web server (a child process), read the sim's ledger, run a
# child driver under the virtual clock, run the handlers' waits on it in process, and load a
# stand-in TLS library that has only the older names.
set(QOR_TEST_DEPS qorsim_controller qorvclock)

add_executable(qor_remote_driver ${CMAKE_CURRENT_LIST_DIR}/driver/remote_driver.cc)
target_link_libraries(qor_remote_driver PRIVATE qor_remote)
set_target_properties(qor_remote_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Forwards to the system's libssl.so.3 under the names of the older library generation only.
add_library(qortest_oldssl SHARED ${CMAKE_CURRENT_LIST_DIR}/oldssl/oldssl.cc)
target_compile_options(qortest_oldssl PRIVATE -fno-sanitize=all)
target_link_options(qortest_oldssl PRIVATE -fno-sanitize=all)
target_link_libraries(qortest_oldssl PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(qortest_oldssl PROPERTIES OUTPUT_NAME ssl SUFFIX ".so.1.0.1e" NO_SONAME ON
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/oldssl)

# The same without one required entry point, which the loader must refuse.
add_library(qortest_oldssl_incomplete SHARED ${CMAKE_CURRENT_LIST_DIR}/oldssl/oldssl.cc)
target_compile_definitions(qortest_oldssl_incomplete PRIVATE QORTEST_OLDSSL_INCOMPLETE)
target_compile_options(qortest_oldssl_incomplete PRIVATE -fno-sanitize=all)
target_link_options(qortest_oldssl_incomplete PRIVATE -fno-sanitize=all)
target_link_libraries(qortest_oldssl_incomplete PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(qortest_oldssl_incomplete PROPERTIES OUTPUT_NAME ssl SUFFIX ".so.1.0.1e" NO_SONAME ON
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/oldssl-incomplete)

cmake_language(DEFER CALL add_dependencies qor_remote_tests qorsim-web qor_remote_driver qortest_oldssl
               qortest_oldssl_incomplete qorvclock)
