# Declarative helpers: one call per library, plug-in, stand-in, test suite and benchmark.
include(CMakeParseArguments)

# A library, module or program declared in a tests/ folder is a test fixture: with the tests off it is
# not built at all, so it never lands in build/bin/ beside the deliverables.
macro(_toolset_skip_fixture)
  file(RELATIVE_PATH _toolset_rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT BUILD_TESTS AND _toolset_rel MATCHES "(^|/)tests(/|$)")
    return()
  endif()
endmacro()

# _toolset_install(name): programs, plug-ins and stand-ins outside tests/ folders go into the installed
# program folder (cmake --install); test fixtures never do.
function(_toolset_install name)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT rel MATCHES "(^|/)tests(/|$)")
    set_property(GLOBAL APPEND PROPERTY TOOLSET_INSTALL_TARGETS ${name})
  endif()
endfunction()

# add_data_file(source [destination]): a configuration or data file the programs read beside
# themselves, copied into build/bin/ (at the destination relative to it, default the file's name)
# and installed at the same place in the program folder.
function(add_data_file source)
  get_filename_component(src ${source} ABSOLUTE)
  if(ARGC GREATER 1)
    set(dest ${ARGV1})
  else()
    get_filename_component(dest ${source} NAME)
  endif()
  configure_file(${src} ${TOOLSET_BIN_DIR}/${dest} COPYONLY)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT rel MATCHES "(^|/)tests(/|$)")
    set_property(GLOBAL APPEND PROPERTY TOOLSET_INSTALL_DATA "${src}|${dest}")
  endif()
endfunction()

# add_static_lib(name SOURCES ... [DEPENDS ...] [PUBLIC_INCLUDE dir])
# The include root is the source tree, so headers are included as "base/cu_string.h".
function(add_static_lib name)
  _toolset_skip_fixture()
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(A_DEPENDS)
    target_link_libraries(${name} PUBLIC ${A_DEPENDS})
  endif()
endfunction()

# add_platform_facility(name SOURCES ... [DEPENDS ...])
# A facility of the one shared platform library (toolset_platform): its objects go into that library,
# and `name` stands for the library to whoever links it. DEPENDS on other facilities (platform_*) are
# inside the library already; the others (system packages) are linked by the library.
function(add_platform_facility name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name}_objects OBJECT ${A_SOURCES})
  target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(dep IN LISTS A_DEPENDS)
    if(NOT dep MATCHES "^platform_")
      target_link_libraries(${name}_objects PUBLIC ${dep})
      set_property(GLOBAL APPEND PROPERTY TOOLSET_PLATFORM_LIBS ${dep})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TOOLSET_PLATFORM_OBJECTS ${name}_objects)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE toolset_platform platform_core)
endfunction()

# Shared objects keep everything hidden but their exported C functions: their own code is built with
# hidden visibility, the static libraries they link are kept out of the export table, and what is
# left of C++ (template instances of the standard library) is made local by the version script.
function(_toolset_module name)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${TOOLSET_BIN_DIR})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/module_exports.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/module_exports.map)
  # The test of export tables goes over every module.
  set_property(GLOBAL APPEND PROPERTY TOOLSET_MODULES ${name})
  # clang leaves the sanitizer runtime to the executable, so a sanitized module has open symbols by design.
  if(NOT SANITIZE AND NOT FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  # A module freed after use stays mapped: the fuzzer keeps the coverage counters of every module it saw,
  # and the leak checker would report what a freed module's lasting objects still hold.
  if(FUZZ OR SANITIZE)
    target_link_options(${name} PRIVATE -Wl,-z,nodelete)
  endif()
endfunction()

# add_plugin(Name SOURCES ... [DEPENDS ...]) -> build/bin/Name.so
function(add_plugin name)
  _toolset_skip_fixture()
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  _toolset_module(${name})
  _toolset_install(${name})
  if(A_DEPENDS)
    target_link_libraries(${name} PRIVATE ${A_DEPENDS})
  endif()
endfunction()

# add_standin(Name [PROGRAM] SOURCES ... [DEPENDS ...] [DATA files...])
# A stand-in module becomes build/bin/Name.so, a stand-in program build/bin/Name;
# DATA files are copied beside it.
function(add_standin name)
  _toolset_skip_fixture()
  cmake_parse_arguments(A "PROGRAM" "" "SOURCES;DEPENDS;DATA" ${ARGN})
  if(A_PROGRAM)
    add_executable(${name} ${A_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  else()
    add_library(${name} MODULE ${A_SOURCES})
    _toolset_module(${name})
  endif()
  _toolset_install(${name})
  if(A_DEPENDS)
    target_link_libraries(${name} PRIVATE ${A_DEPENDS})
  endif()
  foreach(f IN LISTS A_DATA)
    add_data_file(${f})
  endforeach()
endfunction()

# add_program(Name SOURCES ... [DEPENDS ...]) -> build/bin/Name
function(add_program name)
  _toolset_skip_fixture()
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  _toolset_install(${name})
  if(A_DEPENDS)
    target_link_libraries(${name} PRIVATE ${A_DEPENDS})
  endif()
endfunction()

# add_suite(name SOURCES ... [DEPENDS ...] [NEEDS targets...])
# One GoogleTest program per folder (its sources listed by name), registered with CTest as one test;
# NEEDS names modules or programs the suite loads at run time.
function(add_suite name)
  if(NOT BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPENDS;NEEDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Every suite links the shared test support (tests/support/) and gets a registry file of its own for
  # the run.
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} toolset_test_support toolset_suite_registry
    GTest::gtest GTest::gtest_main Threads::Threads)
  # GoogleTest's header is the heaviest part of every test file: parse it once per suite.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  # GCC 12 reports false bounds and overflows inside std::string concatenations that tests inline.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  endif()
  if(A_NEEDS)
    add_dependencies(${name} ${A_NEEDS})
  endif()
  target_compile_definitions(${name} PRIVATE
    TOOLSET_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TOOLSET_BIN_DIR="${TOOLSET_BIN_DIR}")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  # Sanitized code runs several times slower; the limit is there for hangs, not for speed.
  if(SANITIZE)
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 3")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
endfunction()

# add_bench(name SOURCES ... [DEPENDS ...]) -> build/bin/name, never run by CTest.
function(add_bench name)
  if(NOT BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE TOOLSET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # bench.sh builds and runs the programs listed here.
  set_property(GLOBAL APPEND PROPERTY TOOLSET_BENCH_PROGRAMS ${name})
endfunction()
