# Shared build helpers: every folder is one library whose sources are picked up by glob,
# so adding a file never needs a CMake edit.

function(ironvale_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(IRONVALE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# ironvale_library(<name> <folder> [PUBLIC deps...] [PRIVATE deps...])
function(ironvale_library name folder)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  if(sources)
    add_library(${name} SHARED ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    target_compile_definitions(${name} PUBLIC IRONVALE_VERSION="${PROJECT_VERSION}")
    # Calls inside a library bind to its own functions: no call through the symbol table, and the
    # compiler may inline across them.
    target_compile_options(${name} PRIVATE -fno-semantic-interposition)
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
    ironvale_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC} ${ARG_PRIVATE})
    target_compile_definitions(${name} INTERFACE IRONVALE_VERSION="${PROJECT_VERSION}")
  endif()
endfunction()

# ironvale_test(<name> <folder under tests/> LIBS...): one gtest binary per source folder.
function(ironvale_test name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  ironvale_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "IRONVALE_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;IRONVALE_DATA_DIR=${CMAKE_BINARY_DIR}/test-data")
endfunction()
