# The WAVE, factory and chip-file tests run as their own suite, audio_formats_tests, not inside audio_tests.
list(FILTER audio_test_sources EXCLUDE REGEX "/tests/formats/")
file(GLOB audio_formats_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
list(SORT audio_formats_test_sources)
if(audio_formats_test_sources)
  add_suite(audio_formats_tests
    SOURCES ${audio_formats_test_sources} ${CMAKE_CURRENT_LIST_DIR}/../test_helpers.cpp
    DEPENDS audio)
endif()
