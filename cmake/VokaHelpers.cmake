# Shared CMake helpers: one library per subsystem folder, a test binary
# beside it, benchmarks and fuzz targets on request.

# voka_library(NAME [SHARED] [SOURCES ...] [DEPS ...])
# Without SOURCES, every *.cpp and *.c directly in the current folder is taken.
function(voka_library name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;DEPS;INCLUDES" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  if(A_INCLUDES)
    target_include_directories(${name} PUBLIC ${A_INCLUDES})
  endif()
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# voka_tests(NAME [SOURCES ...] DEPS ...)
# One GoogleTest binary from tests/*.cpp; each test case becomes a CTest test
# that runs with its own settings root under the build folder.
function(voka_tests name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  if(NOT A_SOURCES)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VOKA_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests"
    VOKA_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/../shared/data"
    VOKA_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "VOKA_HOME=${CMAKE_CURRENT_BINARY_DIR}/home-${name}")
endfunction()

# voka_bench(NAME SOURCES ... DEPS ...): Google Benchmark, only with VOKA_BENCH.
function(voka_bench name)
  if(NOT VOKA_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# voka_fuzz(NAME SOURCES ... DEPS ...): libFuzzer target, only with VOKA_FUZZ.
function(voka_fuzz name)
  if(NOT VOKA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

# voka_add_subfolders(): adds every immediate subfolder that has a
# CMakeLists.txt, for folders whose subsystems live in subfolders.
function(voka_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
