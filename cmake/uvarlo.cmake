# uvarlo_test(<name> SOURCES ... LIBS ...): one GoogleTest binary, registered
# with ctest as one test (per-case processes cost more start-up than they save
# on two cores); ctest -j runs binaries side by side.
function(uvarlo_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "UVARLO_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 600)
endfunction()
