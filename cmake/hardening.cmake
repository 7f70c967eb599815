# Debian's hardening flags, as dpkg-buildflags gives them with every hardening
# feature on (fortified functions, stack protector, read-only relocations and
# immediate binding): on by default for the Release build the package is made
# from. Optimisation, debug and path-mapping flags are left to the build type.
set(quorvo_hardening_default OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(quorvo_hardening_default ON)
endif()
option(QUORVO_HARDENING "Compile and link with Debian's hardening flags (dpkg-buildflags)"
       ${quorvo_hardening_default})

if(QUORVO_HARDENING)
  find_program(QUORVO_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS CFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${QUORVO_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O|g$|f[a-z-]*prefix-map=)")
    set(quorvo_hardening_${kind} ${flags})
  endforeach()
  add_compile_options(${quorvo_hardening_CPPFLAGS}
                      "$<$<COMPILE_LANGUAGE:CXX>:${quorvo_hardening_CXXFLAGS}>"
                      "$<$<COMPILE_LANGUAGE:C>:${quorvo_hardening_CFLAGS}>")
  add_link_options(${quorvo_hardening_LDFLAGS})
  string(JOIN " " shown ${quorvo_hardening_CPPFLAGS} ${quorvo_hardening_CXXFLAGS}
         ${quorvo_hardening_LDFLAGS})
  message(STATUS "Hardening: ${shown}")
endif()
