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

# One test program per tests/ subfolder, run by CTest case by case. HEAVY names
# the cases that take gigabytes of memory: CTest runs each of them alone and
# labels it "heavy", so that `ctest -LE heavy` leaves them out.
function(vorlet_test_folder name dir)
  cmake_parse_arguments(ARG "QT" "" "DEPS;HEAVY" ${ARGN})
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
  if(ARG_HEAVY)
    # The cases exist only once the built program has listed them, so their
    # properties are set from a file that CTest reads after that list. A name
    # the list lacks (a renamed case) becomes a failing test rather than a
    # heavy case silently run beside the others.
    set(_content "")
    foreach(_case IN LISTS ARG_HEAVY)
      string(APPEND _content
        "list(FIND ${name}_TESTS [=[${_case}]=] _at)\n"
        "if(DEFINED ${name}_TESTS AND _at EQUAL -1)\n"
        "  add_test([=[${name}_HEAVY_CASE_NOT_FOUND_${_case}]=] [=[${name}_HEAVY_CASE_NOT_FOUND]=])\n"
        "else()\n"
        "  set_tests_properties([=[${_case}]=] PROPERTIES LABELS heavy RUN_SERIAL TRUE)\n"
        "endif()\n")
    endforeach()
    set(_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_heavy.cmake")
    file(WRITE "${_file}" "${_content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_file}")
  endif()
endfunction()
