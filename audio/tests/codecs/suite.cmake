# The codec tests run as their own suite, audio_codecs_tests, not inside audio_tests.
list(FILTER audio_test_sources EXCLUDE REGEX "/tests/codecs/")
file(GLOB audio_codecs_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
list(SORT audio_codecs_test_sources)
if(audio_codecs_test_sources)
  add_suite(audio_codecs_tests
    SOURCES ${audio_codecs_test_sources} ${CMAKE_CURRENT_LIST_DIR}/../test_helpers.cpp
    DEPENDS audio)
endif()
