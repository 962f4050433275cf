# Automoc does not notice a header that a re-run glob adds, so an incremental
# build would miss its moc file. Writing the globbed list into a file that the
# directory includes makes the target's autogen step depend on that list.
function(vorlet_note_sources name)
  string(REPLACE ";" "\n# " _list "${ARGN}")
  set(_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.cmake")
  file(CONFIGURE OUTPUT "${_file}" CONTENT "# ${_list}\n")
  include("${_file}")
endfunction()

# One static library per source folder. Sources are globbed so that adding a
# file to a folder never means editing a shared list.
function(vorlet_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
  vorlet_note_sources(${name} ${_srcs})
  add_library(${name} STATIC ${_srcs} "${Vorlet_SOURCE_DIR}/cmake/empty.cpp")
  target_include_directories(${name} PUBLIC "${Vorlet_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One test program per tests/ subfolder, run by CTest case by case.
function(vorlet_test_folder name dir)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       "${Vorlet_SOURCE_DIR}/${dir}/*.cpp" "${Vorlet_SOURCE_DIR}/${dir}/*.h")
  if(NOT _srcs)
    return()
  endif()
  vorlet_note_sources(${name} ${_srcs})
  add_executable(${name} ${_srcs})
  target_include_directories(${name} PRIVATE "${Vorlet_SOURCE_DIR}/tests" "${Vorlet_SOURCE_DIR}/src")
  target_compile_definitions(${name} PRIVATE VORLET_CORPUS_DIR="${VORLET_CORPUS_DIR}")
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} vorlet_test_support_qt GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} vorlet_test_support GTest::gtest_main GTest::gmock)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
