# Target helpers shared by every layer.
#
# A layer is built from areas: each area is one folder whose sources form a static library named
# <layer>_<area> (platform_text, foundation_link, ...). The layer itself is an interface target
# (platform, foundation, ...) that links all of its areas, so that programs and higher layers name
# only the layer. Dependencies point downwards only: platform <- foundation <- core <- ui <- pages.
#
# Sources are found by globbing, so adding a file to an area needs no edit here.

set(BW_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(BW_WERROR)
  list(APPEND BW_WARNINGS -Werror)
endif()

# bw_area(<target> <folder> [RECURSE] [DEPS <targets...>])
function(bw_area target folder)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  endif()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_compile_options(${target} PRIVATE ${BW_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    # An area without sources yet (or header-only) still carries its include path and deps.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# bw_layer(<layer> <area targets...>): the interface target that stands for a whole layer.
function(bw_layer layer)
  add_library(${layer} INTERFACE)
  target_link_libraries(${layer} INTERFACE ${ARGN})
endfunction()

option(BW_TEST_PCH "Precompile the GoogleTest and GoogleMock headers of the test executables" ON)

# bw_tests(<target> <folder> DEPS <targets...> [TIMEOUT <seconds>]): one GoogleTest executable from
# the test sources of a folder under tests/, each test registered with CTest (with that time-out).
function(bw_tests target folder)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
  target_compile_options(${target} PRIVATE ${BW_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} bw_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # GoogleTest and GoogleMock are parsed once per test executable, not once per test source.
  if(BW_TEST_PCH)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    # With the headers precompiled, g++ 12 inlines std::string's copies differently and reports
    # bounds and overlaps it cannot know (known false positives of these four warnings); the
    # tests also run under the address sanitizer, which catches the real thing.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
    endif()
  endif()
  target_compile_definitions(${target} PRIVATE
    BW_SOURCE_DIR="${CMAKE_SOURCE_DIR}" BW_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # The tests find the source and build folders through the two definitions above.
  if(ARG_TIMEOUT)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# bw_benchmarks(<folder> DEPS <targets...>): one Google Benchmark executable per source file
# in bench/<folder>, named bench_<file>; bench_all builds them all.
function(bw_benchmarks folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT BW_BENCHMARKS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/${folder}/*.cpp")
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(bench_${name} ${source})
    target_include_directories(bench_${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
    target_compile_options(bench_${name} PRIVATE ${BW_WARNINGS})
    target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} bw_testsupport benchmark::benchmark_main)
    set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
    set_property(GLOBAL APPEND PROPERTY BW_BENCH_TARGETS bench_${name})
  endforeach()
endfunction()

# bw_fuzzers(<folder> DEPS <targets...>): one libFuzzer executable per source file in
# fuzz/<folder>, named fuzz_<file>; built only with BW_FUZZ (clang).
function(bw_fuzzers folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT BW_FUZZ)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/fuzz/${folder}/*.cpp")
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(fuzz_${name} ${source})
    target_include_directories(fuzz_${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
    target_compile_options(fuzz_${name} PRIVATE ${BW_WARNINGS} -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
    set_property(GLOBAL APPEND PROPERTY BW_FUZZ_TARGETS fuzz_${name})
  endforeach()
endfunction()
