# Checks the includes of every source under ROOT against the layering of the code, and fails
# with one line per include that breaks it:
#   - src/tool/ includes only platform/ and tool/ headers; src/client/ and src/console/ never
#     include tool/ headers, nor each other's;
#   - a tool module includes only itself and the modules below it:
#       main.cpp > app > walk > attributes, server_reports > values > report, dserrors, common
#     (modules on one level do not include each other);
#   - tool tests reach the client through tests/support/tool/client_hooks.h only: its .cpp is
#     the one file of tests/tool/, tests/support/tool/ and tests/support/ itself (which the tool
#     tests share) that includes client/ headers;
#   - console tests include no client/ or tool/ headers, client tests no console/ or tool/ ones;
#   - a room of the client includes only itself and the rooms below it:
#       directory < core < snapshot, entries < ldap, ldif < ops
#     (snapshot and entries do not include each other, nor do ldap and ldif); the sources in
#     ldap/ and ldif/ never see the directory made over them (entries/entry_directory.h), and
#     of ops/ only directory_choice.cpp knows the backends (snapshot/, entries/, ldap/, ldif/).
# Usage: cmake -DROOT=<source tree> -P check_layering.cmake
cmake_policy(SET CMP0057 NEW)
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

# The rooms of the client below each room, the room itself included.
set(client_below_directory directory)
set(client_below_core directory core)
set(client_below_snapshot directory core snapshot)
set(client_below_entries directory core entries)
set(client_below_ldap directory core entries ldap)
set(client_below_ldif directory core entries ldif)
set(client_below_ops directory core snapshot entries ldap ldif ops)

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
    elseif(file MATCHES "^src/client/([a-z_]+)/" AND header MATCHES "^client/")
      string(REGEX REPLACE "^src/client/([a-z_]+)/.*$" "\\1" from "${file}")
      string(REGEX REPLACE "^client/([a-z_]+)/.*$" "\\1" to "${header}")
      if(NOT DEFINED client_below_${from})
        set(broken "a room of the client that has no place in the order of rooms")
      elseif(NOT to IN_LIST client_below_${from})
        set(broken "a room of the client includes only itself and the rooms below it")
      elseif(from MATCHES "^(ldap|ldif)$" AND header STREQUAL "client/entries/entry_directory.h")
        set(broken "an entry source never sees the directory made over it")
      elseif(from STREQUAL "ops" AND to MATCHES "^(snapshot|entries|ldap|ldif)$"
             AND NOT file STREQUAL "src/client/ops/directory_choice.cpp")
        set(broken "of the operations only directory_choice.cpp knows the backends")
      endif()
    elseif(file MATCHES "^src/console/" AND header MATCHES "^(tool|client)/")
      set(broken "the console includes no tool/ or client/ headers")
    elseif(file MATCHES "^tests/(tool/|support/tool/|support/[^/]+$)" AND header MATCHES "^client/"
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
