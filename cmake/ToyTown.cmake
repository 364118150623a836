# Helpers shared by every folder's CMakeLists.txt.
#
# Behaviour types register themselves from static objects in their .cpp files, so a program must
# take every object file of the tt_* libraries it uses, not just those it references. Libraries
# therefore link each other plainly, and every program links the whole closure of its tt_*
# libraries once, whole-archive, when the configure step ends (all targets exist by then).

# toytown_library(NAME SOURCES... DEPS libs... [PRIVATE_DEPS libs...])
function(toytown_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  _toytown_record_deps(${name} ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
endfunction()

# toytown_program(NAME) — call after add_executable and target_link_libraries for a program that
# links tt_* libraries.
function(toytown_program name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  _toytown_record_deps(${name} ${ARG_DEPS})
  # Deferred arguments are read when the call runs, so the name is written into the code now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _toytown_link_whole [[${name}]])")
endfunction()

# toytown_test(NAME SOURCES... DEPS libs... [ENV VAR=value...])
# One GoogleTest binary per test folder, run through ctest.
function(toytown_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tt_testing GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TOYTOWN_CONTENT_DIR="${TOYTOWN_CONTENT_DIR}")
  toytown_program(${name} DEPS ${ARG_DEPS} tt_testing)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;TOYTOWN_CONTENT=${TOYTOWN_CONTENT_DIR};${ARG_ENV}")
endfunction()

function(_toytown_record_deps name)
  set(tt "")
  foreach(dep ${ARGN})
    if(dep MATCHES "^tt_")
      list(APPEND tt ${dep})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY TT_DEPS_${name} "${tt}")
endfunction()

function(_toytown_closure out)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_property(deps GLOBAL PROPERTY TT_DEPS_${item})
    list(APPEND todo ${deps})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_toytown_link_whole name)
  get_property(direct GLOBAL PROPERTY TT_DEPS_${name})
  _toytown_closure(all ${direct})
  if(all)
    set(files "")
    foreach(lib ${all})
      list(APPEND files "$<TARGET_FILE:${lib}>")
    endforeach()
    # The archives also come plainly through the normal dependencies; taking them whole once here
    # is what pulls in every registration.
    # The group goes first, so that no object is taken plainly before it is taken whole.
    get_target_property(existing ${name} LINK_LIBRARIES)
    if(NOT existing)
      set(existing "")
    endif()
    set_property(TARGET ${name} PROPERTY LINK_LIBRARIES -Wl,--whole-archive ${files} -Wl,--no-whole-archive ${existing})
    add_dependencies(${name} ${all})
  endif()
endfunction()

# toytown_bench(NAME SOURCES... DEPS libs...) — a Google Benchmark program in bench/.
function(toytown_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE TOYTOWN_CONTENT_DIR="${TOYTOWN_CONTENT_DIR}")
  toytown_program(${name} DEPS ${ARG_DEPS})
endfunction()
