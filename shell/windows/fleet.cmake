# What a fleet of Windows TV PCs is run with: the preset from Windows policy,
# `quorvo.exe --status` over a named pipe, and their tests under Wine (the
# installer's test is run by tools/windows.sh once the installer is built).
add_library(quorvo_win_fleet STATIC ${QUORVO_SHELL_DIR}/src/win/policy_preset_reader.cpp
                                    ${QUORVO_SHELL_DIR}/src/win/panel_preset.cpp)
target_link_libraries(quorvo_win_fleet PUBLIC quorvo_shell_core)
target_link_libraries(quorvo_win_fleet PUBLIC advapi32)

# Prints what the policy reader finds, for the registry test.
add_executable(quorvo-policy-probe ${QUORVO_SHELL_DIR}/src/win/policy_preset_probe.cpp)
target_link_libraries(quorvo-policy-probe PRIVATE quorvo_win_fleet)
set_target_properties(quorvo-policy-probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

if(QUORVO_BUILD_TESTS AND BUILD_TESTING)
  target_compile_definitions(shell_core_test PRIVATE
    QUORVO_PRESET_CONTRACT="${PROJECT_SOURCE_DIR}/panel/plataforma/contrato-preset.json")
  add_test(NAME win_policy_registry_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/policy-registry.sh
                   $<TARGET_FILE:quorvo-policy-probe>)
endif()

# `quorvo.exe --status` over the status pipe.
target_sources(quorvo_win_fleet PRIVATE ${QUORVO_SHELL_DIR}/src/win/status_pipe.cpp)
add_executable(quorvo-status-probe ${QUORVO_SHELL_DIR}/src/win/status_probe.cpp)
target_link_libraries(quorvo-status-probe PRIVATE quorvo_win_fleet)
set_target_properties(quorvo-status-probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
if(QUORVO_BUILD_TESTS AND BUILD_TESTING)
  add_test(NAME win_status_pipe_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/status-pipe.sh
                   $<TARGET_FILE:quorvo-status-probe>)
endif()

# The program reads the policy preset and answers `--status` with these.
target_link_libraries(quorvo PRIVATE quorvo_win_fleet)
