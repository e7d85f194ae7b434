# The option manager's tests load Partlore for chip pins.
list(APPEND PROJECT_TEST_DEPENDS platform_shm)
list(APPEND PROJECT_TEST_DEPENDS svide_host)
