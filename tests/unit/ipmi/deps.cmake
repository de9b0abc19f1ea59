# The configuration-layer tests run over the stand-in library in process and read its ledger.
set(QOR_TEST_DEPS qorsim_controller)
target_include_directories(qorsim_controller INTERFACE ${CMAKE_CURRENT_LIST_DIR}/../link)
cmake_language(DEFER CALL add_dependencies qor_ipmi_tests qorsim_hxl)
