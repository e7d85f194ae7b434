# The option manager's tests use the shell stand-in's host objects and a small fixture module with
# the RAM generator's export (in bin/fixtures, so it never stands for the real generator).
list(APPEND PROJECT_TEST_DEPENDS platform_shm svide_host)
if(BUILD_TESTS)
  add_library(OptionRamFixture MODULE ${CMAKE_CURRENT_SOURCE_DIR}/options/fixtures/ram_fixture.cpp)
  set_target_properties(OptionRamFixture PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${TOOLSET_BIN_DIR}/fixtures)
  list(APPEND PROJECT_TEST_NEEDS OptionRamFixture)
endif()
