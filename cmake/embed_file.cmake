# quorlance_embed(<target> <symbol> <file>)
#
# Compiles <file> into <target> as
#   extern const unsigned char <symbol>[];       // the bytes, then one 0 byte
#   extern const std::size_t <symbol>_size;      // the byte count, without it
# The source is generated at build time from the file (regenerated when the
# file changes) as a byte-array initializer: compilers cope with megabytes of
# those, not with string literals that long. The same file runs in script mode
# (cmake -P) to do the generation, so the build needs nothing but CMake.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${EMBED_INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  # 16 bytes to a line, then every byte as 0x.., for the initializer.
  string(REPEAT "[0-9a-f]" 32 line_pattern)
  string(REGEX REPLACE "(${line_pattern})" "\\1\n" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  get_filename_component(input_name "${EMBED_INPUT}" NAME)
  file(WRITE "${EMBED_OUTPUT}"
    "// Generated from ${input_name} by cmake/embed_file.cmake; do not edit.\n"
    "#include <cstddef>\n\n"
    "extern const unsigned char ${EMBED_SYMBOL}[];\n"
    "extern const std::size_t ${EMBED_SYMBOL}_size;\n\n"
    "alignas(16) const unsigned char ${EMBED_SYMBOL}[] = {\n${hex}\n0x00};\n"
    "const std::size_t ${EMBED_SYMBOL}_size = ${size};\n")
  return()
endif()

set(QUORLANCE_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(quorlance_embed target symbol file)
  if(NOT symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "quorlance_embed: '${symbol}' is not a C++ identifier")
  endif()
  get_filename_component(input "${file}" ABSOLUTE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DEMBED_INPUT=${input} -DEMBED_OUTPUT=${output}
            -DEMBED_SYMBOL=${symbol} -P ${QUORLANCE_EMBED_SCRIPT}
    DEPENDS "${input}" "${QUORLANCE_EMBED_SCRIPT}"
    COMMENT "Embedding ${file} as ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
