# Checks the layering over a source tree:
#   cmake -DROOT=<tree> -DLAYERS=<a;b;...> -DSIDE_BY_SIDE=<x;y> -P layering.cmake
#
# LAYERS lists the layer folders lowest first. A file of a layer (any .h or .cpp anywhere under
# its folder) may include headers of its own layer and of the layers before it, never of one
# after it. The layers named in SIDE_BY_SIDE (the application and the server) share one rank:
# neither includes the other. Only the top layer, the program's wiring, joins them, and only
# the program's own entry (app/main.cpp, outside every library) reaches the wiring, beside
# what its own layer may include. Nothing above the first layer includes the display, font,
# socket or signal headers of the system, nor the platform's private headers
# (platform/internal/): those stay inside the platform.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT LAYERS)
  message(FATAL_ERROR "layering: ROOT and LAYERS are required")
endif()

# Layers side by side share the rank of the first of them.
set(rank 0)
set(previous "")
foreach(layer IN LISTS LAYERS)
  if(NOT (layer IN_LIST SIDE_BY_SIDE AND previous IN_LIST SIDE_BY_SIDE))
    math(EXPR rank "${rank} + 1")
  endif()
  set(rank_${layer} ${rank})
  set(previous ${layer})
endforeach()
list(GET LAYERS 0 base)
list(GET LAYERS -1 top)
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
      if(header MATCHES "^([A-Za-z0-9_]+)/")
        set(target ${CMAKE_MATCH_1})
        if(file STREQUAL entry AND target STREQUAL top)
          continue()
        endif()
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
