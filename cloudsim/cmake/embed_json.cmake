# Writes a C++ source holding the text of INPUT, for the built-in default scenario.
file(READ ${INPUT} CONTENT HEX)
string(LENGTH "${CONTENT}" HEX_LEN)
math(EXPR BYTE_COUNT "${HEX_LEN} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," BYTES "${CONTENT}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" BYTES "${BYTES}")
file(WRITE ${OUTPUT}
  "// Generated from scenarios/default.json at build time. Do not edit.\n"
  "#include <string_view>\n\n"
  "namespace quorvo::cloudsim {\n"
  "namespace {\n"
  "constexpr unsigned char kBytes[] = {\n${BYTES}\n0};\n"
  "}  // namespace\n\n"
  "std::string_view default_scenario_text() { return {reinterpret_cast<const char*>(kBytes), ${BYTE_COUNT}}; }\n\n"
  "}  // namespace quorvo::cloudsim\n")
