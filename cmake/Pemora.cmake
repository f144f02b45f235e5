# Shared build rules: warnings, sanitizers, one library per folder with its tests beside it.

add_library(pemora_options INTERFACE)
target_compile_options(pemora_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_include_directories(pemora_options INTERFACE ${PROJECT_SOURCE_DIR})

if(PEMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(PEMORA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

set(PEMORA_CORPUS_DIR "${PROJECT_SOURCE_DIR}/../shared/corpus" CACHE PATH "Real-file corpus (optional)")
set(PEMORA_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")

# pemora_library(NAME [DEPS libs...] [PRIVATE_DEPS libs...])
# Sources: NAME/src/**.cpp. Public headers: NAME/*.h, included as "NAME/header.h".
# Tests: NAME/tests/**.cpp, one executable run by ctest.
function(pemora_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(srcs)
    add_library(pemora_${name} STATIC ${srcs})
    target_link_libraries(pemora_${name} PUBLIC pemora_options ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  else()
    add_library(pemora_${name} INTERFACE)
    target_link_libraries(pemora_${name} INTERFACE pemora_options ${A_DEPS})
  endif()
  add_library(pemora::${name} ALIAS pemora_${name})
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(PEMORA_TESTS AND tsrcs)
    add_executable(${name}_tests ${tsrcs})
    # Above the plain types every harness's main holds the toolkit's application.
    if(name STREQUAL "types")
      set(test_main GTest::gtest_main)
    else()
      set(test_main pemora_test_main)
    endif()
    target_link_libraries(${name}_tests PRIVATE pemora_${name} ${A_TEST_DEPS} GTest::gtest GTest::gmock ${test_main})
    target_compile_definitions(${name}_tests PRIVATE
      PEMORA_CORPUS_DIR="${PEMORA_CORPUS_DIR}" PEMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name}_tests)
    pemora_test_environment(${name})
  endif()
endfunction()

# Tests never touch the real user's settings, desktop files or display.
function(pemora_test_environment test)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;HOME=${PEMORA_TEST_HOME};XDG_CONFIG_HOME=${PEMORA_TEST_HOME}/.config;XDG_DATA_HOME=${PEMORA_TEST_HOME}/.local/share;XDG_CACHE_HOME=${PEMORA_TEST_HOME}/.cache;XDG_RUNTIME_DIR=${PEMORA_TEST_HOME}/run;TMPDIR=${PEMORA_TEST_HOME}/tmp;PEMORA_CORPUS_DIR=${PEMORA_CORPUS_DIR}"
    TIMEOUT 600)
endfunction()
file(MAKE_DIRECTORY ${PEMORA_TEST_HOME}/run ${PEMORA_TEST_HOME}/tmp)
file(CHMOD ${PEMORA_TEST_HOME}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
