# One folder is one target. Its sources are the files in it, and it names what it may use.

include(GoogleTest)

function(_vellum_fill_target name)
  cmake_parse_arguments(ARG "" "" "USES;USES_PRIVATELY" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.h *.qrc)
  target_sources(${name} PRIVATE ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_USES} PRIVATE ${ARG_USES_PRIVATELY})
endfunction()

# vellum_library(NAME SHARED|STATIC [USES target...] [USES_PRIVATELY target...])
#
# The layers under the product are shared, so that a program and the library it loads see one locale, one clock and
# one set of prompts.
function(vellum_library name kind)
  add_library(${name} ${kind})
  _vellum_fill_target(${name} ${ARGN})
endfunction()

# vellum_program(NAME USES target...)
function(vellum_program name)
  add_executable(${name})
  _vellum_fill_target(${name} ${ARGN})
  if(VELLUM_SANITIZERS)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/sanitizer_options.cpp)
  endif()
endfunction()

# vellum_tests(NAME USES target...): every test runs in a process of its own.
function(vellum_tests name)
  vellum_program(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/bin)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX ${name}.)
endfunction()
