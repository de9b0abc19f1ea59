# The table as the configuration layer assembles it (the fixtures start one; the assembly's own tests
# are the configuration layer's), the stand-in controller, and the virtual clock linked in so that
# every sleep returns at once and moves clock_gettime forward (tests measure the sleeps they expect).
set(QOR_TEST_DEPS ${QOR_TEST_DEPS} qor_ipmi qorsim_controller qorvclock)

# A small driver program runs the link's start-up and operations (one per argument) in a process of
# its own, against the stand-in library found on LD_LIBRARY_PATH.
add_executable(qor_link_driver ${CMAKE_CURRENT_LIST_DIR}/driver/link_driver.cxx)
target_link_libraries(qor_link_driver PRIVATE qor_ipmi qor_link)
set_target_properties(qor_link_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
cmake_language(DEFER CALL add_dependencies qor_link_tests qor_link_driver qorsim_hxl qorsim_hxl_noretry qorvclock)
# The stand-in library carries its own C++ runtime where the program does (not under sanitizers).
if(QOR_LINK_CXX_RUNTIME_STATIC)
  cmake_language(DEFER CALL target_compile_definitions qor_link_tests PRIVATE QORSIM_HXL_OWN_RUNTIME)
endif()
