# jc_library(name DEPS ... [SKIP folder ...]): a static library from every .cpp of the
# folder tree, except tools/ (programs of their own) and the SKIP folders (libraries of
# their own).
# PCH core|widgets: the precompiled headers of cmake/pch/ (none by default).
function(jc_library name)
  cmake_parse_arguments(ARG "" "PCH" "DEPS;SKIP" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/tools/")
  foreach(skip ${ARG_SKIP})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${skip}/")
  endforeach()
  jc_add_library(${name} "${srcs}" "${ARG_DEPS}" "${ARG_PCH}")
endfunction()

# A core library links cores only: Qt Core, Gui and Sql, store, the other *core libraries
# and plain C libraries. What a core file includes is checked as well (the test
# include_layering, tests/layering/check_includes.py).
function(jc_check_core_deps name)
  foreach(dep ${ARGN})
    if(NOT dep MATCHES "^(Qt6::(Core|Gui|Sql)|store|[a-z]+core|PkgConfig::.*|ZLIB::ZLIB)$")
      message(FATAL_ERROR "${name}: a core library links cores only, not ${dep}")
    endif()
  endforeach()
endfunction()

# jc_core_library(name DEPS ...): a library of services without widgets.
function(jc_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  jc_check_core_deps(${name} ${ARG_DEPS})
  jc_library(${name} DEPS Qt6::Core Qt6::Sql ${ARG_DEPS} PCH core)
endfunction()

# jc_subsystem(name CORE_DEPS ... FORMS_DEPS ...): a subsystem's two static libraries.
#   ${name}core  the services: every file outside a forms/ folder. It links Qt Core and Sql
#                (and the other core libraries) only, so a service that includes a widget
#                header does not compile: SQL and rules stay testable without a window.
#   ${name}      the forms: the files in forms/ folders, on top of the core and the shell.
function(jc_subsystem name)
  cmake_parse_arguments(ARG "" "" "CORE_DEPS;FORMS_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/tools/")
  set(core ${srcs})
  set(forms ${srcs})
  list(FILTER core EXCLUDE REGEX "/forms/")
  list(FILTER forms INCLUDE REGEX "/forms/")
  jc_check_core_deps(${name}core ${ARG_CORE_DEPS})
  jc_add_library(${name}core "${core}" "Qt6::Core;Qt6::Sql;${ARG_CORE_DEPS}" core)
  jc_add_library(${name} "${forms}" "${name}core;${ARG_FORMS_DEPS}" widgets)
endfunction()

# Precompiled headers: parsing Qt's headers is most of a source's compile time.
option(JUNCHENG_PCH "Precompile the common Qt headers (cmake/pch)" ON)
if(JUNCHENG_PCH)
  add_compile_options(-Winvalid-pch)   # a header that cannot be used says so
endif()
# One precompiled header of each kind, built once on a source that compiles as every library
# of that kind does (the same Qt modules, hence the same QT_*_LIB macros) and reused by all of
# them: each library precompiling its own copy cost about three minutes of a clean build.
set(JC_PCH_MODULES_core Qt6::Core Qt6::Gui Qt6::Sql)
set(JC_PCH_MODULES_widgets ${JC_PCH_MODULES_core} Qt6::Widgets Qt6::PrintSupport)
if(JUNCHENG_PCH)
  foreach(kind core widgets)
    add_library(jc_${kind}_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch/anchor.cpp)
    target_link_libraries(jc_${kind}_pch PRIVATE ${JC_PCH_MODULES_${kind}})
    target_precompile_headers(jc_${kind}_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${kind}.h)
  endforeach()
endif()
function(jc_precompile target kind)
  if(JUNCHENG_PCH AND kind)
    target_link_libraries(${target} PRIVATE ${JC_PCH_MODULES_${kind}})
    target_precompile_headers(${target} REUSE_FROM jc_${kind}_pch)
  endif()
endfunction()

# Unity build: a library's sources compiled eight to a unit, so the precompiled header is
# loaded once per unit instead of once per source (about a second each). A name in a
# source's anonymous namespace must therefore be unique within its library. An edit then
# recompiles its unit of eight: -DJUNCHENG_UNITY=OFF for a long edit-and-build session.
option(JUNCHENG_UNITY "Compile each library's sources eight to a unit" ON)

function(jc_add_library name srcs deps pch)
  if(srcs MATCHES "\\.cpp")
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps})
    jc_precompile(${name} "${pch}")
    if(JUNCHENG_UNITY)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()

# jc_test(name SOURCES ... DEPS ... [PG] [OWN_MAIN]): a Qt Test suite run by CTest offscreen.
# The suite's first source ends with JC_TEST_MAIN (tests/support/testdb.h): it joins jc_tests,
# the one program the suites share (tests/CMakeLists.txt), and its CTest entry runs that
# program with --test-source, one suite per process as before; the build compiles and links
# one program instead of ninety. OWN_MAIN: a program of its own (a main() of its own).
# With PG, a second CTest entry runs the same suite on the PostgreSQL server named by
# JUNCHENG_TEST_PG (the test script provides it); the entry skips itself when it is unset.
# In the sanitizer build both entries also get the sanitizers' run-time options.
# COST seconds: a long suite; CTest starts it first, also in a fresh clone that has no
# timings yet, so that it does not run alone at the end of the run.
# Sets <name>_program in the caller's scope: the target to give the suite's own definitions
# and dependencies.
function(jc_test name)
  cmake_parse_arguments(ARG "PG;OWN_MAIN" "COST" "SOURCES;DEPS" ${ARGN})
  foreach(src ${ARG_SOURCES})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      message(WARNING "${name}: ${src} does not exist yet; test not added")
      return()
    endif()
  endforeach()
  list(GET ARG_SOURCES 0 first)
  file(RELATIVE_PATH suite ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/${first})
  if(NOT ARG_OWN_MAIN)
    set(program jc_tests)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    get_target_property(joined jc_tests SOURCES)
    list(REMOVE_ITEM ARG_SOURCES ${joined})   # a helper source two suites share, once
    target_sources(jc_tests PRIVATE ${ARG_SOURCES})
    target_link_libraries(jc_tests PRIVATE ${ARG_DEPS})
    set(command jc_tests --test-source ${suite})
  else()
    set(program ${name})
    jc_test_program(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    set(command ${name})
  endif()
  set(${name}_program ${program} PARENT_SCOPE)
  add_test(NAME ${name} COMMAND ${command})
  set(env "QT_QPA_PLATFORM=offscreen" ${JUNCHENG_SANITIZER_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};JUNCHENG_TEST_BACKEND=sqlite" TIMEOUT 600)
  if(ARG_PG)
    add_test(NAME ${name}_pg COMMAND ${command})
    set_tests_properties(${name}_pg PROPERTIES ENVIRONMENT "${env};JUNCHENG_TEST_BACKEND=pg"
                         SKIP_RETURN_CODE 77 TIMEOUT 600)
  endif()
  if(ARG_COST)
    set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
    if(ARG_PG)
      set_tests_properties(${name}_pg PROPERTIES COST ${ARG_COST})
    endif()
  endif()
endfunction()

# A test program: Qt Test, the test support, and the precompiled test header.
function(jc_test_program name)
  add_executable(${name} ${ARGN})
  # Every test links the same Qt modules, so that all compile alike and share one
  # precompiled header (jc_test_pch, tests/support/CMakeLists.txt).
  target_link_libraries(${name} PRIVATE testsupport jc_qttest Qt6::PrintSupport Qt6::Widgets Qt6::Sql)
  if(JUNCHENG_PCH)
    target_precompile_headers(${name} REUSE_FROM jc_test_pch)
    # A suite's moc output goes into its own source (#include "x.moc"), so the file the build
    # generates for the rest is empty: loading the header for it cost a second per program.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()
