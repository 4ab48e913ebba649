# Writes the INPUTS files one after the other into OUTPUT.
#   cmake -DOUTPUT=... -DINPUTS="a;b" -P concat.cmake
cmake_policy(VERSION 3.25)
set(text "")
foreach(input IN LISTS INPUTS)
  file(READ ${input} part)
  string(APPEND text "${part}")
endforeach()
file(WRITE ${OUTPUT} "${text}")
