# Libraries of the program. Each is built as an OBJECT library <name>_objects
# and used through <name>, which hands on both its usage requirements and its
# object files: whoever links <name>, directly or through another library,
# links every object of it. A unit's static registrar therefore always reaches
# the program, and each library names exactly what it uses (LIBS); a symbol it
# uses from a library it does not name fails the link.
#
# Link <name>, never <name>_objects: the latter would bring the objects twice.
function(vdz_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_objects OBJECT ${A_SOURCES})
  target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_objects PUBLIC ${A_LIBS})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${name}_objects $<TARGET_OBJECTS:${name}_objects>)
endfunction()

# One library per folder: every .cpp and .h in the folder is part of it, so a
# new source file needs no CMake edit. EXCLUDE names files of the folder that
# belong elsewhere (file names, relative to the folder).
function(vdz_folder_library name)
  cmake_parse_arguments(A "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(_f IN LISTS A_EXCLUDE)
    list(REMOVE_ITEM _src ${CMAKE_CURRENT_SOURCE_DIR}/${_f})
  endforeach()
  vdz_library(${name} SOURCES ${_src} LIBS ${A_LIBS})
endfunction()

# One GoogleTest program per test folder: every .cpp and .h in it.
function(vdz_test_folder_at dir name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  add_executable(${name} ${_src})
  # Every test file prints Qt texts the same way in failure messages.
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/fixtures/qt_printers.h)
  target_link_libraries(${name} PRIVATE ${A_LIBS} test_support GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
