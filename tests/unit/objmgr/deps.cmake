# The back-end start-up test loads the stand-in hardware-access library by its path.
cmake_language(DEFER CALL add_dependencies qor_objmgr_tests qorsim_hxl)
