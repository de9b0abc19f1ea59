# The legacy tests run the test driver (below) under the namespace runner against the stand-in
# library and controller state, and read the state with the stand-in's own readers.
set(QOR_TEST_DEPS qor_providers qorsim_controller qorvclock)

# The driver: the legacy handlers over the real back end, outside qorctl.
add_executable(qor_legacy_driver ${CMAKE_CURRENT_LIST_DIR}/driver/legacy_driver.cc)
target_link_libraries(qor_legacy_driver PRIVATE qor_legacy qor_local qor_providers)
set_target_properties(qor_legacy_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
cmake_language(DEFER CALL add_dependencies qor_legacy_tests qor_legacy_driver qorsim_hxl qorvclock qorsim)
# Expected texts kept as files beside the tests (usage texts, one file per printer).
set(QOR_LEGACY_GOLDEN_DIR "${CMAKE_CURRENT_LIST_DIR}/golden")
cmake_language(DEFER CALL target_compile_definitions qor_legacy_tests PRIVATE
               QOR_LEGACY_GOLDEN_DIR="${QOR_LEGACY_GOLDEN_DIR}")
