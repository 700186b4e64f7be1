# Helpers that keep each folder's CMake file to a line or two: every folder is one library whose
# sources are the .cpp/.h files found in it, and every test folder is one GoogleTest executable.

# Without unity builds, precompiled headers save most of the time a Qt translation unit spends in the
# preprocessor; with them, a batch parses its headers once anyway and the precompiled header costs more
# than it saves.
if(QW_UNITY)
  set(QW_PCH_DEFAULT OFF)
else()
  set(QW_PCH_DEFAULT ON)
endif()
option(QW_PCH "Precompile the Qt and standard headers every folder uses" ${QW_PCH_DEFAULT})

# Headers nearly every source includes.
set(QW_COMMON_PCH <QByteArray> <QHash> <QObject> <QString> <QVariant> <QVector>
    <functional> <memory> <optional> <vector>)

function(qw_precompile target)
  if(QW_PCH)
    target_precompile_headers(${target} PRIVATE ${QW_COMMON_PCH} ${ARGN})
  endif()
endfunction()

function(qw_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(QW_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch every source but the batch file counts as a header for GCC, which then takes a class
    # holding a type from the file's anonymous namespace for a header mistake.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(QW_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# qw_folder_library(<name> [DEPS <targets...>] [PCH <headers...>] [SUBFOLDERS <folders...>] [EXCLUDE <files...>])
# Builds a static library from the sources of the current folder and of the named subfolders, leaving out
# the EXCLUDE files (names relative to the current folder).
function(qw_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PCH;SUBFOLDERS;EXCLUDE" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(folder IN LISTS ARG_SUBFOLDERS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  endforeach()
  file(GLOB files CONFIGURE_DEPENDS ${patterns})
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM files ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  set(sources ${files})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    # A folder that holds no code yet is an interface library, so dependents already link it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${files})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(QW_SANITIZE)
    # In a Debug sanitizer build the code under test is optimised lightly, so the tests and the fuzz
    # targets run it several times faster; the test code itself runs once and compiles twice as fast
    # unoptimised.
    target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O1>)
  endif()
  qw_precompile(${name} ${ARG_PCH})
  qw_warnings(${name})
endfunction()

# qw_folder_tests(<name> LABEL <label> DEPS <targets...> [WIDGETS] [LONG_SUITES <suites...>])
# One GoogleTest executable from the test sources of the current folder; each suite is a CTest test.
# WIDGETS runs the tests inside a QApplication instead of a QGuiApplication. LONG_SUITES names the suites
# that take far longer than the rest (tens of seconds under the sanitizers): CTest starts them first, so
# that a parallel run does not end waiting for one of them alone.
function(qw_folder_tests name)
  cmake_parse_arguments(ARG "WIDGETS" "LABEL" "DEPS;LONG_SUITES" ${ARGN})
  if(ARG_WIDGETS)
    set(test_main qw_testmain_widgets)
  else()
    set(test_main qw_testmain)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${test_main})
  # The code under test is optimised as the build says; the tests' own code runs once and compiles in
  # less than half the time unoptimised.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  qw_precompile(${name} <gtest/gtest.h>)
  qw_warnings(${name})
  # One CTest test per suite, listed when CTest starts (see cmake/AddTestSuites.cmake). A suite holds up
  # to a few dozen tests, so it may take longer than the run's default timeout for one test.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(qw_test_executable [==[$<TARGET_FILE:${name}>]==])
set(qw_test_list [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(qw_test_label [==[${ARG_LABEL}]==])
set(qw_long_suites [==[${ARG_LONG_SUITES}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/AddTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
