# zf_add_library(name SOURCES ... LIBS ...): one static library per source folder.
function(zf_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  # A subsystem links only the parts below it that exist (folders take part
  # once they hold sources).
  set(libs)
  foreach(l IN LISTS ARG_LIBS)
    if(TARGET ${l})
      list(APPEND libs ${l})
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${libs})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# zf_add_qtest(name [X11] SOURCES ... LIBS ...): a QtTest program run by CTest
# on the offscreen platform; with X11, on an X display of its own with a
# window manager (scripts/under-x.sh), for what happens only under X.
function(zf_add_qtest name)
  cmake_parse_arguments(ARG "X11" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test testsupport ${ARG_LIBS})
  if(ARG_X11)
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/under-x.sh $<TARGET_FILE:${name}>)
    set(platform xcb)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(platform offscreen)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};LANG=C.UTF-8;LC_ALL=C.UTF-8"
    TIMEOUT 600)
endfunction()

# zf_add_test_folder(prefix LIBS ...): every test_*.cpp of the calling folder
# becomes a test program of its own, named prefix_<file>; one whose name ends
# in _x11 runs under X.
function(zf_add_test_folder prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(t IN LISTS tests)
    get_filename_component(n ${t} NAME_WE)
    set(x11)
    if(n MATCHES "_x11$")
      set(x11 X11)
    endif()
    zf_add_qtest(${prefix}_${n} ${x11} SOURCES ${t} LIBS ${ARG_LIBS})
  endforeach()
endfunction()
