# embed_text(<list variable> <source file> <symbol>): appends to the list a generated C++ source
# that defines `extern const std::string_view <symbol>` holding the file's bytes
# (cmake/embed_text.cmake), so that YAML and schema texts are compiled into the program.
function(embed_text target_var source symbol)
  set(out ${CMAKE_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${out} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    COMMENT "Embedding ${source}")
  set(${target_var} ${${target_var}} ${out} PARENT_SCOPE)
endfunction()
