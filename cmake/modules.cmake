# Helpers that keep one folder = one library, with common warnings.
function(railhaul_warnings target)
  # -Wrestrict has known false positives in GCC 12's std::string at -O2.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(RAILHAUL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# railhaul_module(NAME folder DEPS lib...): a static library of every .cpp in src/<folder>.
function(railhaul_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  add_library(railhaul_${name} STATIC ${sources})
  target_include_directories(railhaul_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(railhaul_${name} PUBLIC ${M_DEPS})
  railhaul_warnings(railhaul_${name})
  if(RAILHAUL_FUZZ)
    # Coverage for the fuzzers in the game's libraries (only the fuzz targets link libFuzzer).
    target_compile_options(railhaul_${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# railhaul_tests(folder LIBS lib...): one GoogleTest program for tests/<folder>.
function(railhaul_tests name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(tests_${name} ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/support/test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/game_fixture.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/local_server.cpp)
  target_include_directories(tests_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(tests_${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(tests_${name} PRIVATE
    RAILHAUL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    RAILHAUL_BINARY="$<TARGET_FILE:railhaul>")
  railhaul_warnings(tests_${name})
  gtest_discover_tests(tests_${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
