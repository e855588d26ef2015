# welmora_add_test_program(<name> [APP widgets|gui|core] [DISCOVERY_TIMEOUT <seconds>]
#                          SOURCES <file>… [LIBRARIES <target>…])
# A GoogleTest program whose tests ctest discovers. With APP it runs under the one test main of
# tests/support (that Qt application object, the offscreen platform, a throw-away data root); without,
# under GoogleTest's own main. Its sources include the shared fixtures as "support/…".
# The test lists are read by running each program; under Wine (the Windows build) that takes longer than
# GoogleTest's five seconds when the Wine prefix is still starting.
# Qt's offscreen platform finds no fonts on Windows (every glyph a box): there the tests draw with the
# minimal platform and the system's fonts, as the command line's sheet renderer does.
if(CMAKE_CROSSCOMPILING AND WIN32)
  set(WELMORA_DISCOVERY_TIMEOUT DISCOVERY_TIMEOUT 120)
  set(WELMORA_TEST_QPA "QT_QPA_PLATFORM=minimal:enable_fonts")
else()
  set(WELMORA_DISCOVERY_TIMEOUT)
  set(WELMORA_TEST_QPA "QT_QPA_PLATFORM=offscreen")
endif()

function(welmora_add_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "APP;DISCOVERY_TIMEOUT" "SOURCES;LIBRARIES")
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_SOURCES)
    message(FATAL_ERROR "welmora_add_test_program(${name}): SOURCES needed, unknown ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} welmora_warnings)
  set(discovery ${WELMORA_DISCOVERY_TIMEOUT})
  if(ARG_DISCOVERY_TIMEOUT)
    set(discovery DISCOVERY_TIMEOUT ${ARG_DISCOVERY_TIMEOUT})
  endif()
  if(ARG_APP)
    if(NOT ARG_APP MATCHES "^(widgets|gui|core)$")
      message(FATAL_ERROR "welmora_add_test_program(${name}): APP is widgets, gui or core, not ${ARG_APP}")
    endif()
    target_link_libraries(${name} PRIVATE welmora_test_main_${ARG_APP})
    # The modules the screens load are built, and copied beside the application library, before it.
    foreach(module welmora_dieline_pdf_module welmora_xlsx_module)
      if(TARGET ${module})
        add_dependencies(${name} ${module})
      endif()
    endforeach()
    gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "${WELMORA_TEST_QPA}" ${discovery})
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${name} ${discovery})
  endif()
endfunction()
