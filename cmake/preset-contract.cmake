# The preset keys and the layout template ids, from the one list the panel
# document and the Windows policy template read too
# (panel/plataforma/contrato-preset.json): written into a header at configure
# time, so no C++ file spells them. Editing the list configures again.
set(QUORVO_PRESET_CONTRACT ${PROJECT_SOURCE_DIR}/panel/plataforma/contrato-preset.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORVO_PRESET_CONTRACT})

# `out_items` gets the members of the list `member` as C++ string literals,
# `out_count` their number and `out_joined` them joined by ", ".
function(quorvo_preset_list json member out_items out_count out_joined)
  string(JSON count LENGTH "${json}" ${member})
  set(items "")
  set(joined "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON item GET "${json}" ${member} ${i})
    if(NOT item MATCHES "^[A-Za-z][A-Za-z0-9_-]*$")
      message(FATAL_ERROR "${QUORVO_PRESET_CONTRACT}: ${member} holds an unexpected name")
    endif()
    if(i GREATER 0)
      string(APPEND items ", ")
      string(APPEND joined ", ")
    endif()
    string(APPEND items "\"${item}\"")
    string(APPEND joined "${item}")
  endforeach()
  set(${out_items} "${items}" PARENT_SCOPE)
  set(${out_count} ${count} PARENT_SCOPE)
  set(${out_joined} "${joined}" PARENT_SCOPE)
endfunction()

# Writes <dir>/core/preset_contract.hpp (only when its text changes).
function(quorvo_write_preset_contract dir)
  file(READ ${QUORVO_PRESET_CONTRACT} json)
  quorvo_preset_list("${json}" chaves KEYS KEY_COUNT KEY_LIST)
  quorvo_preset_list("${json}" modelos TEMPLATES TEMPLATE_COUNT TEMPLATE_LIST)
  file(CONFIGURE OUTPUT ${dir}/core/preset_contract.hpp CONTENT [=[
// Written by cmake/preset-contract.cmake from panel/plataforma/contrato-preset.json.
#pragma once

#include <array>
#include <string_view>

namespace quorvo::core {

// The preset settings' keys (the settings file's [painel] group).
inline constexpr std::array<std::string_view, @KEY_COUNT@> kPresetKeys{@KEYS@};

// The layout template ids, in the settings overlay's order, and as one text.
inline constexpr std::array<std::string_view, @TEMPLATE_COUNT@> kTemplateIds{@TEMPLATES@};
inline constexpr std::string_view kTemplateIdList = "@TEMPLATE_LIST@";

}  // namespace quorvo::core
]=] @ONLY)
endfunction()
