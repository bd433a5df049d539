# uvarlo_test(<name> SOURCES ... LIBS ... [DEFINITIONS ...] [DEPENDS ...]):
# a GoogleTest file of a folder.
#
# Every folder's test files build into one program, <folder>_tests (slashes
# become underscores: store_tests, platform_ui_tests): one sanitizer link per
# folder instead of one per file, and with UVARLO_UNITY the files compile in
# batches that parse the shared headers once. LIBS, DEFINITIONS (compile
# definitions) and DEPENDS (targets built first) apply to the folder's
# program; a folder's files share them.
#
# ctest runs each program whole, all its tests in one process, as one entry
# named after the program (store_tests; ctest -R '^store_' works as before),
# so a test that leaves a fetch, a timer, a screen or a file behind fails
# there, as it would for anyone running the program. A program listed in
# UVARLO_TEST_SHARDS runs as that many entries instead (store_tests_shard0
# ...), each a GoogleTest shard (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) that
# still runs every Nth test of the whole program in one process, so the
# longest programs do not hold up ctest -j on two cores. Every entry is
# labelled with its program (ctest -L '^store_tests$'). GTEST_SHUFFLE=1
# GTEST_RANDOM_SEED=N in ctest's environment shuffles every entry;
# scripts/test-whole.py runs each program whole (unsharded), in order and
# shuffled. -DUVARLO_TEST_PER_FILE=ON registers one entry per test file
# instead, named <name>, running that file's tests alone in a fresh process
# (cmake/test_main.cc): a way to find which file leaves state behind.
option(UVARLO_TEST_PER_FILE "One ctest entry per test file instead of per program" OFF)
# <program>=<shards>, measured with ctest -j 2 on two cores.
set(UVARLO_TEST_SHARDS session_tests=4)

# Test main: every test program's entry, running one file's tests or all.
add_library(uvarlo_test_main OBJECT ${CMAKE_CURRENT_LIST_DIR}/test_main.cc)
target_link_libraries(uvarlo_test_main PUBLIC GTest::gtest Threads::Threads)

function(uvarlo_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEFINITIONS;DEPENDS" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" program "${folder}_tests")
  if(NOT TARGET ${program})
    add_executable(${program})
    target_link_libraries(${program} PRIVATE uvarlo_test_main GTest::gtest Threads::Threads)
    # Test files share most of their headers (GoogleTest, the platform's
    # screens, the test peer): twice the libraries' batch parses them half as
    # often, about a third less CPU for the test programs' compiles.
    set_target_properties(${program} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
    _uvarlo_program_tests(${program})
  endif()
  target_sources(${program} PRIVATE ${T_SOURCES})
  if(T_LIBS)
    target_link_libraries(${program} PRIVATE ${T_LIBS})
  endif()
  if(T_DEFINITIONS)
    target_compile_definitions(${program} PRIVATE ${T_DEFINITIONS})
  endif()
  if(T_DEPENDS)
    add_dependencies(${program} ${T_DEPENDS})
  endif()
  if(NOT UVARLO_TEST_PER_FILE)
    return()
  endif()
  set(files "")
  foreach(src ${T_SOURCES})
    get_filename_component(src ${src} ABSOLUTE)
    list(APPEND files "--uvarlo_test_file=${src}")
  endforeach()
  add_test(NAME ${name} COMMAND ${program} --gtest_brief=1 ${files})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "UVARLO_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 600 LABELS ${program})
endfunction()

# The ctest entries running <program> whole, or as its shards.
function(_uvarlo_program_tests program)
  if(UVARLO_TEST_PER_FILE)
    return()
  endif()
  set(shards 1)
  foreach(pair ${UVARLO_TEST_SHARDS})
    if(pair MATCHES "^${program}=([0-9]+)$")
      set(shards ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(env "UVARLO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(shards EQUAL 1)
    add_test(NAME ${program} COMMAND ${program} --gtest_brief=1)
    set_tests_properties(${program} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 1800 LABELS ${program})
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${program}_shard${i} COMMAND ${program} --gtest_brief=1)
    set_tests_properties(${program}_shard${i} PROPERTIES
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}"
      TIMEOUT 1800 LABELS ${program})
  endforeach()
endfunction()

# uvarlo_layer(<name> DEPS ... [DIRS sub ...]): the folder's *.cc (and those
# of each sub-folder in DIRS) as the static library <name>, linking those of
# DEPS that exist (a layer below may have no sources yet), and each
# tests/<concept>_test.cc of those folders as the test file <name>_<concept>
# of the folder's program, linked with the local test peer.
function(uvarlo_layer name)
  cmake_parse_arguments(L "" "" "DEPS;DIRS" ${ARGN})
  # The folder's own sources and tests, and those of the sub-folders named
  # in DIRS (a sub-folder is part of the layer, not a library of its own).
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(d ${L_DIRS})
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${d})
  endforeach()
  set(sources)
  set(tests)
  foreach(d ${dirs})
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cc)
    file(GLOB t CONFIGURE_DEPENDS ${d}/tests/*_test.cc)
    list(APPEND sources ${s})
    list(APPEND tests ${t})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  foreach(dep ${L_DEPS})
    if(TARGET ${dep})
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  foreach(src ${tests})
    get_filename_component(concept ${src} NAME_WE)
    uvarlo_test(${name}_${concept} SOURCES ${src}
      LIBS ${name} testpeer platform_testsupport
      DEFINITIONS UVARLO_TEST_SOURCE_ROOT="${CMAKE_SOURCE_DIR}"
                  UVARLO_TESTPEER_FIXTURES="${CMAKE_SOURCE_DIR}/testpeer/fixtures")
  endforeach()
endfunction()
