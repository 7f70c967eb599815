# quorvo.exe: a program of the graphical subsystem (no console), with its
# version and icon resources, at the top of the build folder beside the
# WebView2 loader it imports.
set(QUORVO_ICO ${CMAKE_CURRENT_BINARY_DIR}/generated/quorvo.ico)
set(icon_images ${QUORVO_SHELL_DIR}/icons/32x32.png ${QUORVO_SHELL_DIR}/icons/128x128.png
                ${QUORVO_SHELL_DIR}/icons/128x128@2x.png)
add_custom_command(
  OUTPUT ${QUORVO_ICO}
  COMMAND ${QUORVO_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/make-ico.mjs ${QUORVO_ICO} ${icon_images}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/make-ico.mjs ${icon_images}
  COMMENT "Packing the program's icon"
  VERBATIM)
configure_file(quorvo.rc.in ${CMAKE_CURRENT_BINARY_DIR}/generated/quorvo.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/generated/quorvo.rc PROPERTIES
                            OBJECT_DEPENDS ${QUORVO_ICO})

# The Windows services and the window, shared by the program and its tests.
set(win_dir ${QUORVO_SHELL_DIR}/src/win)
add_library(quorvo_shell_win STATIC
  ${win_dir}/display_monitors.cpp
  ${win_dir}/dpapi_password_store.cpp
  ${win_dir}/environment_options.cpp
  ${win_dir}/keep_awake.cpp
  ${win_dir}/known_folders.cpp
  ${win_dir}/main_window.cpp
  ${win_dir}/page_walls.cpp
  ${win_dir}/panel_view.cpp
  ${win_dir}/render_process_end.cpp
  ${win_dir}/sapi_speech.cpp
  ${win_dir}/shell_link_opener.cpp
  ${win_dir}/single_instance.cpp
  ${win_dir}/startup_failure.cpp
  ${win_dir}/video_view.cpp
  ${win_dir}/wide_text.cpp)
target_link_libraries(quorvo_shell_win PUBLIC quorvo_shell_core quorvo_carried quorvo_webview2
                                              crypt32 shlwapi shell32 ole32 user32 gdi32)

add_executable(quorvo WIN32 ${win_dir}/main.cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/quorvo.rc)
target_link_libraries(quorvo PRIVATE quorvo_shell_win)
target_link_options(quorvo PRIVATE -municode)
target_compile_definitions(quorvo PRIVATE QUORVO_VERSION="${PROJECT_VERSION}")
set_target_properties(quorvo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
