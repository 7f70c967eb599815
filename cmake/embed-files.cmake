# Files carried inside the shell, compressed into one C++ source by the
# embedding tool (shell/tools/embed_files.cpp), for the Linux and Windows
# builds alike: `output` gets a function `function` that holds the files of
# the "name=path" entries after the arguments, found by name at run time.
# `tool` is the tool's target (a native build) or its path (a cross build).
function(quorvo_embed_files output tool function)
  set(args)
  set(paths)
  foreach(entry IN LISTS ARGN)
    list(APPEND args --file ${entry})
    string(REGEX REPLACE "^[^=]*=" "" path ${entry})
    list(APPEND paths ${path})
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${tool} --output ${output} --function ${function} ${args}
    DEPENDS ${tool} ${paths}
    COMMENT "Compressing the shell's scripts and icon"
    VERBATIM)
endfunction()
