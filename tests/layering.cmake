# Checks the layering over a source tree: cmake -DROOT=<tree> -DLAYERS=<a;b;...> -P layering.cmake
#
# LAYERS lists the layer folders lowest first. A file of a layer (any .h or .cpp anywhere under
# its folder) may include headers of its own layer and of the layers before it, never of one
# after it. The last two layers, the application and the server, stand side by side: neither
# includes the other; only the program's own entry (app/main.cpp, outside every library)
# wires them together. Nothing above the first layer includes the display, font, socket or
# signal headers of the system, nor the platform's private headers (platform/internal/): those
# stay inside the platform.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT LAYERS)
  message(FATAL_ERROR "layering: ROOT and LAYERS are required")
endif()

list(LENGTH LAYERS count)
math(EXPR lastRank "${count} - 1")
# The two top layers share one rank.
set(rank 0)
foreach(layer IN LISTS LAYERS)
  set(rank_${layer} ${rank})
  if(rank LESS lastRank)
    math(EXPR sibling "${count} - 2")
    if(rank LESS sibling)
      math(EXPR rank "${rank} + 1")
    endif()
  endif()
endforeach()
list(GET LAYERS 0 base)
set(entry "app/main.cpp")

set(forbidden
    "X11/" "ft2build\\.h" "freetype/" "fontconfig/" "sys/socket\\.h" "netinet/" "arpa/inet\\.h"
    "netdb\\.h" "sys/un\\.h" "signal\\.h" "csignal" "sys/signalfd\\.h" "poll\\.h" "sys/poll\\.h"
    "sys/select\\.h" "sys/epoll\\.h")
list(JOIN forbidden "|" forbiddenRegex)

set(faults "")
foreach(layer IN LISTS LAYERS)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${ROOT}
       ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.hpp ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.cc)
  foreach(file IN LISTS files)
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
      if(NOT layer STREQUAL base AND header MATCHES "^(${forbiddenRegex})")
        list(APPEND faults "${file}: includes the system header <${header}>, which stays inside ${base}/")
      endif()
      if(NOT layer STREQUAL base AND header MATCHES "^${base}/internal/")
        list(APPEND faults "${file}: includes \"${header}\", which is private to ${base}/")
      endif()
      if(file STREQUAL entry)
        continue()
      endif()
      if(header MATCHES "^([A-Za-z0-9_]+)/")
        set(target ${CMAKE_MATCH_1})
        if(DEFINED rank_${target} AND NOT target STREQUAL layer
           AND NOT rank_${target} LESS rank_${layer})
          list(APPEND faults "${file}: includes \"${header}\" of the layer ${target}, which ${layer} may not use")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "layering faults:\n  ${text}")
endif()
message(STATUS "layering: every include points down")
