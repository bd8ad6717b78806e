include(GoogleTest)

# One GoogleTest executable; the shared main isolates XDG folders per process
# and selects the offscreen Qt platform.
function(zalb_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} zalb_test_support GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300)
endfunction()

# One Qt Test executable (widgets, offscreen); call zalb::test::isolateEnvironment() in main or initTestCase.
function(zalb_add_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} zalb_test_env Qt6::Test Qt6::Widgets)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZALB_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 300)
endfunction()

# Every <Name>Test.cpp in the calling folder becomes its own GoogleTest executable
# <folder>_<Name>Test; every <Name>UiTest.cpp becomes a Qt Test executable.
function(zalb_add_folder_tests folder)
  cmake_parse_arguments(T "" "" "LIBS;UI_LIBS;EXTRA_SOURCES" ${ARGN})
  file(GLOB gtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  foreach(src IN LISTS gtests)
    get_filename_component(base ${src} NAME_WE)
    if(base MATCHES "UiTest$")
      zalb_add_qtest(${folder}_${base} SOURCES ${src} ${T_EXTRA_SOURCES} LIBS ${T_UI_LIBS} ${T_LIBS})
    else()
      zalb_add_gtest(${folder}_${base} SOURCES ${src} ${T_EXTRA_SOURCES} LIBS ${T_LIBS})
    endif()
  endforeach()
endfunction()
