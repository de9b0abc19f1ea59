# The virtual clock linked in, so the waits of the job poll return at once and are measured.
set(QOR_TEST_DEPS ${QOR_TEST_DEPS} qorvclock)
