# The core's tests, cross-built and run under Wine (CMAKE_CROSSCOMPILING_EMULATOR),
# and the Windows services' own tests.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(QUORVO_TESTS_DIR ${QUORVO_SHELL_DIR}/tests)
# Every core test but the POSIX-only ones (a child process, log records on
# descriptors), whose Windows twins are tested in win_services_test.
file(GLOB core_tests CONFIGURE_DEPENDS ${QUORVO_TESTS_DIR}/core_*_test.cpp)
foreach(posix_only core_bounded_run_test core_shell_log_stderr_test)
  list(REMOVE_ITEM core_tests ${QUORVO_TESTS_DIR}/${posix_only}.cpp)
endforeach()
add_executable(shell_core_test ${core_tests})
target_link_libraries(shell_core_test PRIVATE quorvo_shell_core GTest::gtest_main)
target_compile_definitions(shell_core_test PRIVATE
  QUORVO_BRIDGE_CONTRACT="${PROJECT_SOURCE_DIR}/panel/plataforma/contrato-ponte.json")
add_test(NAME win_core_test COMMAND shell_core_test)

add_executable(shell_docset_test ${QUORVO_TESTS_DIR}/docset_test.cpp)
target_link_libraries(shell_docset_test PRIVATE quorvo_shell_core quorvo_carried GTest::gtest_main)
target_compile_definitions(shell_docset_test PRIVATE
  QUORVO_DOCSET_MANIFEST="${QUORVO_DOCSET_MANIFEST}"
  QUORVO_API_PROD="${QUORVO_API_PROD}"
  QUORVO_API_TEST="${QUORVO_API_TEST}")
add_test(NAME win_docset_test COMMAND shell_docset_test)

# quorvo.exe itself: PE checks, and the start-up failure under Wine (no
# WebView2 runtime there). Needs the session's display.
add_test(NAME win_program_test
         COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/program.sh ${CMAKE_BINARY_DIR})

add_executable(win_services_test ${QUORVO_TESTS_DIR}/win_services_test.cpp)
target_link_libraries(win_services_test PRIVATE quorvo_shell_win GTest::gtest_main)
add_test(NAME win_services_test COMMAND win_services_test)
