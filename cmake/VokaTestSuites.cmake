# Run by CTest before the tests (see voka_tests): lists the tests of one
# GoogleTest binary and writes one CTest entry per test suite into
# VOKA_CTEST_FILE. A process per suite instead of one per test keeps the
# binaries' start-up (sanitizer set-up, relocation, static tables) from
# dominating the run; each entry still prints every test's name, so a
# failure or a sanitizer report shows which test it came from.
#
# Inputs: VOKA_TEST_BINARY, VOKA_TEST_NAME (prefix of the entries),
# VOKA_TEST_WORKDIR, VOKA_TEST_HOME (VOKA_HOME of the tests), VOKA_CTEST_FILE,
# VOKA_TEST_SHARD (tests per entry before a suite is split into shards),
# VOKA_TEST_GROUP (tests per entry up to which small suites share one).

# Appends to `script` the entry that runs `suites` (a list) in one
# process, as shard `shard` of `shards`.
macro(_voka_suite_entry suites shards shard)
  set(_names "${suites}")
  list(JOIN _names "+" _joined)
  list(TRANSFORM _names APPEND ".*")
  list(JOIN _names ":" _filter)
  set(name "${VOKA_TEST_NAME}:${_joined}")
  set(env "VOKA_HOME=${VOKA_TEST_HOME}")
  if(${shards} GREATER 1)
    math(EXPR number "${shard} + 1")
    string(APPEND name "#${number}")
    list(APPEND env "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${shard}")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${VOKA_TEST_BINARY}]==] [==[--gtest_filter=${_filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES\n"
    "  WORKING_DIRECTORY [==[${VOKA_TEST_WORKDIR}]==]\n"
    "  ENVIRONMENT [==[${env}]==]\n"
    "  SKIP_RETURN_CODE 77\n"
    "  LABELS [==[${VOKA_TEST_NAME}]==])\n")
endmacro()

function(voka_write_suite_entries)
  set(ENV{VOKA_HOME} "${VOKA_TEST_HOME}")
  execute_process(
    COMMAND "${VOKA_TEST_BINARY}" --gtest_list_tests
    WORKING_DIRECTORY "${VOKA_TEST_WORKDIR}"
    TIMEOUT 120
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)

  set(script "")
  if(NOT result EQUAL 0)
    # A binary that cannot even list its tests fails as one entry, with its
    # own output, instead of stopping CTest.
    string(APPEND script
      "add_test([==[${VOKA_TEST_NAME}:list]==] [==[${VOKA_TEST_BINARY}]==] --gtest_list_tests)\n"
      "set_tests_properties([==[${VOKA_TEST_NAME}:list]==] PROPERTIES\n"
      "  WORKING_DIRECTORY [==[${VOKA_TEST_WORKDIR}]==]\n"
      "  ENVIRONMENT [==[VOKA_HOME=${VOKA_TEST_HOME}]==])\n")
    file(WRITE "${VOKA_CTEST_FILE}" "${script}")
    return()
  endif()

  # The listing: "Suite." lines (optionally "  # TypeParam = ..."), then
  # the suite's tests indented by two blanks.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_|/DISABLED_")
        set(suite "")
      else()
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
      endif()
    elseif(suite AND line MATCHES "^  ([^ ]+)")
      if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
        math(EXPR count_${suite} "${count_${suite}} + 1")
      endif()
    endif()
  endforeach()

  # Small suites share an entry (consecutive suites up to VOKA_TEST_GROUP
  # tests): most of a small suite's time is the binary's start-up.
  set(group "")
  set(group_count 0)
  foreach(suite IN LISTS suites)
    set(count ${count_${suite}})
    if(count EQUAL 0)
      continue()
    endif()
    set(shards 1)
    if(VOKA_TEST_SHARD GREATER 0 AND count GREATER VOKA_TEST_SHARD)
      math(EXPR shards "(${count} + ${VOKA_TEST_SHARD} - 1) / ${VOKA_TEST_SHARD}")
    endif()
    if(shards EQUAL 1 AND VOKA_TEST_GROUP GREATER 1 AND count LESS VOKA_TEST_GROUP)
      list(APPEND group "${suite}")
      math(EXPR group_count "${group_count} + ${count}")
      if(group_count GREATER_EQUAL VOKA_TEST_GROUP)
        _voka_suite_entry("${group}" 1 0)
        set(group "")
        set(group_count 0)
      endif()
      continue()
    endif()
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      _voka_suite_entry("${suite}" ${shards} ${shard})
    endforeach()
  endforeach()
  if(group)
    _voka_suite_entry("${group}" 1 0)
  endif()
  file(WRITE "${VOKA_CTEST_FILE}" "${script}")
endfunction()

voka_write_suite_entries()
