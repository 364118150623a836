# Helpers shared by every folder's CMakeLists.txt.

# toytown_library(NAME SOURCES... [DEPS libs...])
# A static library for one folder. Behaviour types register themselves from static objects in
# their .cpp files, so users link these libraries whole (see toytown_link).
function(toytown_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^tt_")
      target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# toytown_test(NAME SOURCES... DEPS libs...)
# One GoogleTest binary per test folder, run through ctest.
function(toytown_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^tt_")
      target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      target_link_libraries(${name} PRIVATE ${dep})
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE tt_testing GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TOYTOWN_CONTENT_DIR="${TOYTOWN_CONTENT_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;TOYTOWN_CONTENT=${TOYTOWN_CONTENT_DIR}")
endfunction()
