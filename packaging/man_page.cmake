# Writes a program's manual page from its own --help and --version with
# help2man, then a gzip -9n copy for installing (no time stamp, so the package
# builds the same twice). With COMMANDS set, every command the help lists (and
# every command of those, as in "export html") gets a section of its own, made
# from that command's --help, so the page never drifts from the program.
#
#   cmake -DHELP2MAN=... -DPROGRAM=... -DNAME_LINE=... -DINCLUDE=... \
#         -DOUTPUT=page.1 [-DCOMMANDS=ON] -P man_page.cmake
cmake_policy(VERSION 3.25)
foreach(var HELP2MAN PROGRAM NAME_LINE INCLUDE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "man_page.cmake: ${var} is not set")
  endif()
endforeach()
get_filename_component(program_name ${PROGRAM} NAME_WE)

# The entries of a help text's "Subcommands:" section.
function(list_commands help out)
  string(REPLACE "\n" ";" lines "${help}")
  set(in FALSE)
  set(found)
  foreach(line IN LISTS lines)
    if(line STREQUAL "Subcommands:")
      set(in TRUE)
    elseif(NOT line MATCHES "^ ")
      set(in FALSE)
    elseif(in AND line MATCHES "^  ([a-z][a-z0-9-]*) ")
      if(NOT CMAKE_MATCH_1 STREQUAL "help")
        list(APPEND found ${CMAKE_MATCH_1})
      endif()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(run_help out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} --help OUTPUT_VARIABLE help RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help failed (${code})")
  endif()
  set(${out} "${help}" PARENT_SCOPE)
endfunction()

# help2man's page of one command, turned into the body of a section: the
# synopsis line first, its description, then "Options:" as a subsection.
function(command_section words out)
  string(REPLACE ";" " " spaced "${words}")
  execute_process(
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr "--help-option=${spaced} --help"
            --version-option=--version ${PROGRAM}
    OUTPUT_VARIABLE page RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "help2man failed on '${program_name} ${spaced} --help'")
  endif()
  string(FIND "${page}" ".SH SYNOPSIS\n" start)
  string(LENGTH ".SH SYNOPSIS\n" skip)
  math(EXPR start "${start} + ${skip}")
  string(SUBSTRING "${page}" ${start} -1 body)
  # help2man sets the command's words in italics, as if they were arguments.
  string(REPLACE "\\fI\\,${spaced} \\/\\fR" "\\fB${spaced}\\fR " body "${body}")
  string(REPLACE ".SH DESCRIPTION\n" ".PP\n" body "${body}")
  string(REPLACE ".SH OPTIONS\n" ".SS \"Options:\"\n" body "${body}")
  # The top of the page says once how to reach a command's help.
  string(REGEX REPLACE "\\.PP\nRun '${program_name} help [^\n]*\n" "" body "${body}")
  if(body MATCHES "\n\\.SH ")
    message(FATAL_ERROR "help2man's page of '${spaced}' has a section this script does not place")
  endif()
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

file(READ ${INCLUDE} include)
if(COMMANDS)
  run_help(help)
  list_commands("${help}" commands)
  if(NOT commands)
    message(FATAL_ERROR "${PROGRAM} --help lists no commands")
  endif()
  foreach(command IN LISTS commands)
    run_help(sub_help ${command})
    list_commands("${sub_help}" sub_commands)
    set(paths ${command})
    foreach(sub IN LISTS sub_commands)
      list(APPEND paths "${command}|${sub}")
    endforeach()
    foreach(path IN LISTS paths)
      string(REPLACE "|" ";" words "${path}")
      string(REPLACE "|" " " title "${program_name} ${path}")
      string(TOUPPER "${title}" title)
      command_section("${words}" body)
      string(APPEND include "[${title}]\n${body}")
    endforeach()
  endforeach()
endif()

get_filename_component(dir ${OUTPUT} DIRECTORY)
get_filename_component(name ${OUTPUT} NAME)
file(WRITE ${dir}/${name}.h2m "${include}")
execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 "--name=${NAME_LINE}"
          --include=${dir}/${name}.h2m --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
execute_process(COMMAND gzip -9 -n -f -k ${OUTPUT} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${OUTPUT}")
endif()
