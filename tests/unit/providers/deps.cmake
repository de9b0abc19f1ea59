# The provider tests start the object manager over the stand-in library in process (loaded by its
# path, as the link tests do) and read its ledger; the catalogue test reads one fixture file per class.
set(QOR_TEST_DEPS qorsim_controller qorvclock)
set(QOR_PROVIDER_TESTS_FIXTURE_DIR ${CMAKE_CURRENT_LIST_DIR}/../link)
set(QOR_PROVIDER_CATALOGUE_DIR ${CMAKE_CURRENT_LIST_DIR}/catalogue)
cmake_language(DEFER CALL target_include_directories qor_providers_tests PRIVATE ${QOR_PROVIDER_TESTS_FIXTURE_DIR})
cmake_language(DEFER CALL target_compile_definitions qor_providers_tests PRIVATE
               QOR_CATALOGUE_DIR="${QOR_PROVIDER_CATALOGUE_DIR}")
cmake_language(DEFER CALL add_dependencies qor_providers_tests qorsim_hxl)
# The catalogue test names each row's accessor by its symbol (exported for dladdr) and sees the class
# property tables on their way to the object manager (its provider interface wrapped).
cmake_language(DEFER CALL set_target_properties qor_providers_tests PROPERTIES ENABLE_EXPORTS ON)
cmake_language(DEFER CALL target_link_options qor_providers_tests PRIVATE
               "LINKER:--wrap=_Z26ObjMgrGetProviderInterfacev")
