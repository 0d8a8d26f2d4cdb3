# Writes OUTPUT, a C++ source that defines `extern const std::string_view SYMBOL` holding SOURCE's bytes.
file(READ ${SOURCE} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE ${OUTPUT}
  "#include <string_view>\n"
  "namespace treescan::client {\n"
  "static const char ${SYMBOL}Bytes[] = {${bytes} '\\0'};\n"
  "extern const std::string_view ${SYMBOL}(${SYMBOL}Bytes, sizeof ${SYMBOL}Bytes - 1);\n"
  "}\n")
