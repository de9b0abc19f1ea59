# The configuration-layer tests, the assembly of the controller interface table among them, run over
# the stand-in library in process and read its ledger; the virtual clock is linked in, so the retry
# pauses return at once and move the clock.
set(QOR_TEST_DEPS qorsim_controller qorvclock)
# The link tests' fixture (link_test_support.h); the deferred call reads the variable when it runs.
set(QOR_IPMI_TESTS_FIXTURE_DIR ${CMAKE_CURRENT_LIST_DIR}/../link)
cmake_language(DEFER CALL target_include_directories qor_ipmi_tests PRIVATE ${QOR_IPMI_TESTS_FIXTURE_DIR})
cmake_language(DEFER CALL add_dependencies qor_ipmi_tests qorsim_hxl)
