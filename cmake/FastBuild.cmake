# What keeps the native build fast (docs/figures.md has the figures). Most of
# a source's compile time went to parsing the same standard and library
# headers again; so, in native builds:
# - each target compiles as unity sources of up to 8 of its sources, parsing
#   their common headers once. Names at file scope (anonymous namespaces
#   included) must therefore differ between the sources of a target;
# - the standard headers that most sources include are precompiled once:
#   zpcommon's precompiled header serves every library compiled with the same
#   flags; the tests (their own optimisation level, and GoogleTest) make
#   their own. zpplatform (SDL's flags) compiles as one unity source, where a
#   header of its own would cost more than it saves.
# The browser and Windows builds compile each source on its own, which also
# shows a source that leans on another's includes.
option(ZP_UNITY "Compile each target as a few unity sources" ON)
option(ZP_PRECOMPILE "Precompile the common standard headers" ON)

if(ZP_UNITY AND NOT EMSCRIPTEN AND NOT CMAKE_CROSSCOMPILING)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

set(ZP_PRECOMPILED_HEADERS
  <algorithm> <array> <cstdint> <cstdio> <cstring> <filesystem> <memory>
  <optional> <ostream> <span> <string> <string_view> <utility> <vector>)

# zp_precompile(TARGET): TARGET uses zpcommon's precompiled header.
# zp_precompile(TARGET OWN [HEADER...]): TARGET makes its own, with HEADERs too.
function(zp_precompile target)
  if(NOT ZP_PRECOMPILE OR EMSCRIPTEN OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  if(target STREQUAL "zpcommon" OR "${ARGV1}" STREQUAL "OWN")
    list(REMOVE_ITEM ARGN OWN)
    target_precompile_headers(${target} PRIVATE ${ZP_PRECOMPILED_HEADERS} ${ARGN})
  else()
    target_precompile_headers(${target} REUSE_FROM zpcommon)
  endif()
endfunction()
