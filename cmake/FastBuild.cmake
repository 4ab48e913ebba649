# The standard headers that most sources include, parsed once instead of once
# per source: about a third of a typical source's compile time. zpcommon's
# precompiled header serves every library compiled with the same flags;
# zpplatform (SDL's flags) and the tests (their own optimisation level, and
# GoogleTest) make their own. Native builds only: the browser and Windows
# builds compile each source as it is, which also shows a source that leans on
# the list instead of its own includes.
option(ZP_PRECOMPILE "Precompile the common standard headers" ON)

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
