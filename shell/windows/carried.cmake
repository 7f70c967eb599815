# The carried files, compressed with the same tool and manifest as on Linux
# (shell/CMakeLists.txt): the panel's document set, and the shell's scripts
# and icon, with the channel script WebView2 needs before the bridge.
set(QUORVO_DOCSET_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/docset.tsv)
set(QUORVO_DOCSET_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/document_set.cpp)
set(QUORVO_RESOURCES_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/shell_resources.cpp)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/generated)
file(GLOB_RECURSE QUORVO_PANEL_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/panel/*)

add_custom_command(
  OUTPUT ${QUORVO_DOCSET_CPP}
  BYPRODUCTS ${QUORVO_DOCSET_MANIFEST}
  COMMAND sh -c "\"$0\" \"$1\" manifest > \"$2\"" ${QUORVO_NODE}
          ${PROJECT_SOURCE_DIR}/tools/docset.mjs ${QUORVO_DOCSET_MANIFEST}
  COMMAND ${QUORVO_EMBED_TOOL} --output ${QUORVO_DOCSET_CPP} --function document_set
          --manifest ${QUORVO_DOCSET_MANIFEST}
          --servers ${QUORVO_API_PROD} ${QUORVO_API_TEST}
  DEPENDS ${QUORVO_EMBED_TOOL} ${QUORVO_PANEL_FILES} ${PROJECT_SOURCE_DIR}/tools/docset.mjs
          ${PROJECT_SOURCE_DIR}/package-lock.json
  COMMENT "Compressing the panel document set"
  VERBATIM)

set(resource_entries
    webview2-channel.js=${CMAKE_CURRENT_SOURCE_DIR}/scripts/webview2-channel.js
    bridge.js=${QUORVO_SHELL_DIR}/scripts/bridge.js
    link-opener.js=${QUORVO_SHELL_DIR}/scripts/link-opener.js
    icon.png=${QUORVO_SHELL_DIR}/icons/icon.png)
include(${PROJECT_SOURCE_DIR}/cmake/embed-files.cmake)
quorvo_embed_files(${QUORVO_RESOURCES_CPP} ${QUORVO_EMBED_TOOL} shell_resources ${resource_entries})

add_library(quorvo_carried STATIC ${QUORVO_DOCSET_CPP} ${QUORVO_RESOURCES_CPP})
target_include_directories(quorvo_carried PUBLIC ${QUORVO_SHELL_DIR}/src)
