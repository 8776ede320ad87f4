# Helpers that keep one folder = one library, with common warnings.
function(railhaul_warnings target)
  # -Wrestrict has known false positives in GCC 12's std::string at -O2.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
    # With precompiled headers GCC 12 inlines std::string and std::filesystem::path differently
    # and reports false positives of the same kind in their copies; builds without them keep
    # these warnings.
    if(RAILHAUL_PCH)
      target_compile_options(${target} PRIVATE -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
    endif()
  endif()
  if(RAILHAUL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Precompiled common headers: the JSON, logging and standard headers nearly every file includes
# cost most of each compile. For one-off builds such as CI; ccache does not cache such compiles, so
# day-to-day builds leave it off. A target reuses the precompiled header of the first target of its
# kind, whose compile options it shares.
function(railhaul_pch target)
  cmake_parse_arguments(P "" "FROM" "EXTRA" ${ARGN})
  if(NOT RAILHAUL_PCH)
    return()
  endif()
  if(P_FROM AND TARGET "${P_FROM}" AND NOT P_FROM STREQUAL target)
    target_precompile_headers(${target} REUSE_FROM ${P_FROM})
  else()
    target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <spdlog/spdlog.h> <algorithm>
      <functional> <map> <memory> <string> <unordered_map> <vector>
      ${PROJECT_SOURCE_DIR}/src/platform/registry.h ${PROJECT_SOURCE_DIR}/src/platform/scene.h ${P_EXTRA})
  endif()
endfunction()

# The files that hold the loaders and parsers the fuzz targets read through: only they get the
# fuzzers' coverage (it slows every compile and test), without the precompiled header, whose
# options would differ (only the fuzz targets link libFuzzer).
function(railhaul_fuzz_coverage target)
  cmake_parse_arguments(F "" "" "FILES" ${ARGN})
  if(NOT RAILHAUL_FUZZ)
    return()
  endif()
  list(TRANSFORM F_FILES PREPEND ${PROJECT_SOURCE_DIR}/src/)
  set_source_files_properties(${F_FILES} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_OPTIONS -fsanitize=fuzzer-no-link SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# railhaul_module(NAME folder DEPS lib...): a static library of every .cpp in src/<folder>.
function(railhaul_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  add_library(railhaul_${name} STATIC ${sources})
  target_include_directories(railhaul_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(railhaul_${name} PUBLIC ${M_DEPS})
  railhaul_warnings(railhaul_${name})
  # The game's modules all build on core and platform alone, so they share core's header.
  if(name STREQUAL "platform" OR name STREQUAL "core")
    railhaul_pch(railhaul_${name})
  else()
    railhaul_pch(railhaul_${name} FROM railhaul_core)
  endif()
endfunction()

# Extra compile options for the test programs alone, such as -O0 where they are built once and
# run once (CI): the game's own code keeps the build type's optimisation.
set(RAILHAUL_TEST_CXX_FLAGS "" CACHE STRING "Extra compile options for the test programs")
function(railhaul_test_flags target)
  if(RAILHAUL_TEST_CXX_FLAGS)
    separate_arguments(_flags UNIX_COMMAND "${RAILHAUL_TEST_CXX_FLAGS}")
    target_compile_options(${target} PRIVATE ${_flags})
  endif()
endfunction()

# railhaul_tests(folder LIBS lib...): one GoogleTest program for tests/<folder>.
function(railhaul_tests name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(tests_${name} ${sources})
  target_include_directories(tests_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(tests_${name} PRIVATE railhaul_test_support ${T_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(tests_${name} PRIVATE
    RAILHAUL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    RAILHAUL_BINARY="$<TARGET_FILE:railhaul>")
  railhaul_warnings(tests_${name})
  railhaul_test_flags(tests_${name})
  railhaul_pch(tests_${name} FROM railhaul_test_support)
  # A test whose main thread blocks is stopped by the test support's watchdog within a minute
  # (tests/support/hang_watchdog.h); this bounds one that keeps busy for ever. The slowest test
  # takes about 40 s at -O0 or under the sanitizers on a two-core machine.
  gtest_discover_tests(tests_${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
