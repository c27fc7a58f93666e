# tavrio_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>] [ENV <VAR=value...>])
#
# Builds one QtTest program and registers it with CTest. The name starts with
# the subsystem folder ("tasks_", "outside_wfcore0_", ...). Every run gets its
# own fresh HOME and XDG folders, the offscreen platform, and a time bound.
function(tavrio_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
  add_dependencies(${name} tavrio_runtime)
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/cmake/run-isolated.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVRIO_SOURCE_DIR=${CMAKE_SOURCE_DIR};TAVRIO_APP_DIR=${TAVRIO_APP_DIR};${T_ENV}")
endfunction()
