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

# Files from other programs that tests, benchmarks and reference scripts
# read (see testdata/README.md for their origin and licence).
set(VOKA_TEST_DATA ${CMAKE_SOURCE_DIR}/testdata)

# voka_test_path_definitions(TARGET SOURCES...)
# The checkout's absolute paths reach only the test sources that name them
# (directly or through a header of their tests folder): a definition on every
# source would make ccache miss every test object in a clone at another path.
function(voka_test_path_definitions target)
  set(pattern "VOKA_TEST_SOURCE_DIR|VOKA_TEST_DATA_DIR|VOKA_SOURCE_ROOT")
  set(dirs "")
  foreach(src IN LISTS ARGN)
    get_filename_component(dir ${src} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(headers "")
  foreach(dir IN LISTS dirs)
    file(GLOB hs ${dir}/*.h)
    foreach(h IN LISTS hs)
      file(STRINGS ${h} hits REGEX "${pattern}")
      if(hits)
        get_filename_component(hname ${h} NAME)
        list(APPEND headers ${hname})
      endif()
    endforeach()
  endforeach()
  foreach(src IN LISTS ARGN)
    file(STRINGS ${src} hits REGEX "${pattern}")
    set(uses FALSE)
    if(hits)
      set(uses TRUE)
    else()
      foreach(hname IN LISTS headers)
        file(STRINGS ${src} inc REGEX "#include .*${hname}")
        if(inc)
          set(uses TRUE)
        endif()
      endforeach()
    endif()
    if(uses)
      set_property(SOURCE ${src} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS
        VOKA_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests"
        VOKA_TEST_DATA_DIR="${VOKA_TEST_DATA}"
        VOKA_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
    endif()
  endforeach()
endfunction()

# voka_tests(NAME [SOURCES ...] DEPS ...)
# One GoogleTest binary from tests/*.cpp. CTest gets one entry per test suite
# ("NAME:Suite", split into shards "NAME:Suite#2" beyond VOKA_TEST_SHARD
# tests; consecutive small suites share one, "NAME:A+B+C", up to
# VOKA_TEST_GROUP tests), listed when CTest starts; every entry runs with the binary's
# settings root under the build folder. A test therefore shares its process
# with the rest of its suite and must set up all it needs itself.
set(VOKA_TEST_SHARD 0 CACHE STRING "Tests per CTest entry before a suite is split (0: never)")
set(VOKA_TEST_GROUP 12 CACHE STRING "Tests per CTest entry up to which small suites share one (0: never)")
set(VOKA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VokaTestSuites.cmake)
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
  voka_test_path_definitions(${name} ${A_SOURCES})

  # CTest reads this file before it runs anything; it lists the binary's
  # suites again only when the binary is newer than the entries.
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${name})
  file(GENERATE OUTPUT ${base}_suites_include.cmake CONTENT
"if(EXISTS [==[$<TARGET_FILE:${name}>]==])
  if(NOT EXISTS [==[${base}_suites.cmake]==] OR
     NOT [==[${base}_suites.cmake]==] IS_NEWER_THAN [==[$<TARGET_FILE:${name}>]==] OR
     NOT [==[${base}_suites.cmake]==] IS_NEWER_THAN [==[${VOKA_TEST_SUITES_SCRIPT}]==] OR
     NOT [==[${base}_suites.cmake]==] IS_NEWER_THAN [==[${base}_suites_include.cmake]==])
    set(VOKA_TEST_BINARY [==[$<TARGET_FILE:${name}>]==])
    set(VOKA_TEST_NAME [==[${name}]==])
    set(VOKA_TEST_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(VOKA_TEST_HOME [==[${CMAKE_CURRENT_BINARY_DIR}/home-${name}]==])
    set(VOKA_CTEST_FILE [==[${base}_suites.cmake]==])
    set(VOKA_TEST_SHARD [==[${VOKA_TEST_SHARD}]==])
    set(VOKA_TEST_GROUP [==[${VOKA_TEST_GROUP}]==])
    include([==[${VOKA_TEST_SUITES_SCRIPT}]==])
  endif()
  include([==[${base}_suites.cmake]==])
else()
  add_test([==[${name}:not-built]==] [==[${name}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_suites_include.cmake)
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
  target_compile_definitions(${name} PRIVATE VOKA_TEST_DATA_DIR="${VOKA_TEST_DATA}")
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
