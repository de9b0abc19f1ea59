# The stand-in controller, and the virtual clock linked in so that every sleep returns at once and
# moves clock_gettime forward (tests measure the sleeps they expect).
set(QOR_TEST_DEPS ${QOR_TEST_DEPS} qorsim_controller qorvclock)
