# Checks the includes of every source under ROOT against the layering of the code, and fails
# with one line per include that breaks it:
#   - src/tool/ includes only platform/ and tool/ headers; src/client/ and src/console/ never
#     include tool/ headers, nor each other's;
#   - a tool module includes only itself and the modules below it:
#       main.cpp > app > walk > attributes, server_reports > values > report, dserrors, common
#     (modules on one level do not include each other);
#   - tool tests reach the client through tests/support/tool/client_hooks.h only: its .cpp is
#     the one test file outside tests/client/ that includes client/ headers;
#   - console tests include no client/ or tool/ headers, client tests no console/ or tool/ ones;
#   - the client's libraries keep their order: the LDAP, LDIF and entry rooms (ldap/, ldif/,
#     entries/) include none of the operations, the client state or the snapshot; ldap/ and
#     ldif/ include of entries/ only the source interface entry_source.h; the snapshot room
#     includes none of the three.
# Usage: cmake -DROOT=<source tree> -P check_layering.cmake
if(NOT ROOT)
  message(FATAL_ERROR "check_layering: ROOT is not set")
endif()

set(level_main 6)
set(level_app 5)
set(level_walk 4)
set(level_attributes 3)
set(level_server_reports 3)
set(level_values 2)
set(level_report 1)
set(level_dserrors 1)
set(level_common 1)

# The tool module of a path below src/tool/ ("main" for main.cpp), or "" when there is none.
function(tool_module path out)
  if(path MATCHES "^tool/main\\.cpp$" OR path MATCHES "^src/tool/main\\.cpp$")
    set(${out} main PARENT_SCOPE)
  elseif(path MATCHES "^(src/)?tool/([a-z_]+)/")
    set(${out} ${CMAKE_MATCH_2} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h)
set(violations "")
foreach(file ${sources})
  if(file MATCHES "^tests/fixtures/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
    set(broken "")
    if(file MATCHES "^src/tool/")
      if(NOT header MATCHES "^(platform|tool)/")
        set(broken "the tool includes only platform/ and tool/ headers")
      else()
        tool_module(${file} from)
        tool_module(${header} to)
        if(to AND NOT to STREQUAL from)
          if(NOT DEFINED level_${from} OR NOT DEFINED level_${to})
            set(broken "a tool module that has no place in the module order")
          elseif(NOT level_${to} LESS level_${from})
            set(broken "a tool module includes only the modules below it")
          endif()
        endif()
      endif()
    elseif(file MATCHES "^src/client/" AND header MATCHES "^(tool|console)/")
      set(broken "the client includes no tool/ or console/ headers")
    elseif(file MATCHES "^src/client/(ldap|ldif|entries)/" AND header MATCHES
           "^client/(ops/|snapshot/|directory/snapshot_|client_state|iteration_table|connection_table|handle_registry|value_entries|value_layout)")
      set(broken "the LDAP, LDIF and entry rooms include none of the operations, the client state or the snapshot")
    elseif(file MATCHES "^src/client/(ldap|ldif)/" AND header MATCHES "^client/entries/"
           AND NOT header STREQUAL "client/entries/entry_source.h")
      set(broken "the LDAP and LDIF rooms reach the entry rooms through entries/entry_source.h only")
    elseif(file MATCHES "^src/client/snapshot/" AND header MATCHES "^client/(ldap|ldif|entries)/")
      set(broken "the snapshot room includes no LDAP, LDIF or entry headers")
    elseif(file MATCHES "^src/console/" AND header MATCHES "^(tool|client)/")
      set(broken "the console includes no tool/ or client/ headers")
    elseif(file MATCHES "^tests/(tool|support)/" AND header MATCHES "^client/"
           AND NOT file STREQUAL "tests/support/tool/client_hooks.cpp")
      set(broken "tool tests reach the client through support/tool/client_hooks.h only")
    elseif(file MATCHES "^tests/console/" AND header MATCHES "^(tool|client)/")
      set(broken "console tests include no tool/ or client/ headers")
    elseif(file MATCHES "^tests/client/" AND header MATCHES "^(tool|console)/")
      set(broken "client tests include no tool/ or console/ headers")
    endif()
    if(broken)
      string(APPEND violations "\n  ${file} includes ${header}: ${broken}")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "The layering is broken:${violations}")
endif()
