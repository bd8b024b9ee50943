# jc_library(name DEPS ...): a static library from every .cpp of the folder tree.
function(jc_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/tools/")
  jc_add_library(${name} "${srcs}" "${ARG_DEPS}")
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
  foreach(dep ${ARG_CORE_DEPS})
    if(dep MATCHES "Widgets|PrintSupport" OR dep STREQUAL "shell")
      message(FATAL_ERROR "${name}core: a core library links no widgets (${dep})")
    endif()
  endforeach()
  jc_add_library(${name}core "${core}" "Qt6::Core;Qt6::Sql;${ARG_CORE_DEPS}")
  jc_add_library(${name} "${forms}" "${name}core;${ARG_FORMS_DEPS}")
endfunction()

function(jc_add_library name srcs deps)
  if(srcs MATCHES "\\.cpp")
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()

# jc_test(name SOURCES ... DEPS ... [PG]): a Qt Test executable run by CTest offscreen.
# With PG, a second CTest entry runs the same suite on the PostgreSQL server named by
# JUNCHENG_TEST_PG (the test script provides it); the entry skips itself when it is unset.
# In the sanitizer build both entries also get the sanitizers' run-time options.
function(jc_test name)
  cmake_parse_arguments(ARG "PG" "" "SOURCES;DEPS" ${ARGN})
  foreach(src ${ARG_SOURCES})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      message(WARNING "${name}: ${src} does not exist yet; test not added")
      return()
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport Qt6::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" ${JUNCHENG_SANITIZER_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};JUNCHENG_TEST_BACKEND=sqlite" TIMEOUT 600)
  if(ARG_PG)
    add_test(NAME ${name}_pg COMMAND ${name})
    set_tests_properties(${name}_pg PROPERTIES ENVIRONMENT "${env};JUNCHENG_TEST_BACKEND=pg"
                         SKIP_RETURN_CODE 77 TIMEOUT 600)
  endif()
endfunction()
