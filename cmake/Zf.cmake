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

# zf_add_qtest(name SOURCES ... LIBS ...): a QtTest program run by CTest on the
# offscreen platform.
function(zf_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test testsupport ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8"
    TIMEOUT 600)
endfunction()

# zf_add_test_folder(prefix LIBS ...): every test_*.cpp of the calling folder
# becomes a test program of its own, named prefix_<file>.
function(zf_add_test_folder prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(t IN LISTS tests)
    get_filename_component(n ${t} NAME_WE)
    zf_add_qtest(${prefix}_${n} SOURCES ${t} LIBS ${ARG_LIBS})
  endforeach()
endfunction()
