# uvarlo_test(<name> SOURCES ... LIBS ...): one GoogleTest binary, each test
# registered with ctest on its own so ctest -j spreads them over the cores.
function(uvarlo_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "UVARLO_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 120)
endfunction()
