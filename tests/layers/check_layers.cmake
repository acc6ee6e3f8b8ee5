# Fails when an engine file includes a folder above or to the right of its own:
#   core <- figures <- catalogue <- circuit, explain <- solve <- tools <- reference <- learn.
# A folder may include those to its left; circuit and explain call each other.
# Usage: cmake -DENGINE_DIR=<engine folder> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT ENGINE_DIR OR NOT IS_DIRECTORY "${ENGINE_DIR}")
  message(FATAL_ERROR "ENGINE_DIR must name the engine folder")
endif()

function(layer_of folder out)
  set(order core figures catalogue circuit explain solve tools reference learn)
  list(FIND order "${folder}" at)
  if(folder STREQUAL "explain")
    set(at 3) # beside circuit
  elseif(at GREATER 4)
    math(EXPR at "${at} - 1")
  elseif(at EQUAL -1)
    set(at 99) # a new folder must be placed in the order before anything may include it
  endif()
  set(${out} ${at} PARENT_SCOPE)
endfunction()

file(GLOB folders LIST_DIRECTORIES true RELATIVE "${ENGINE_DIR}" "${ENGINE_DIR}/*")
set(known "")
foreach(f IN LISTS folders)
  if(IS_DIRECTORY "${ENGINE_DIR}/${f}")
    list(APPEND known "${f}")
  endif()
endforeach()

set(bad 0)
file(GLOB_RECURSE files RELATIVE "${ENGINE_DIR}" "${ENGINE_DIR}/*.h" "${ENGINE_DIR}/*.cpp"
     "${ENGINE_DIR}/*.inc")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" from "${file}")
  if(from STREQUAL file)
    continue() # a file at the top of the engine belongs to no layer
  endif()
  layer_of("${from}" fromLayer)
  file(STRINGS "${ENGINE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
    if(NOT path MATCHES "/")
      continue() # beside the including file
    endif()
    string(REGEX MATCH "^[^/]+" to "${path}")
    set(why "")
    if(path MATCHES "(^|/)\\.\\.(/|$)")
      set(why "climbs out with ..")
    elseif(NOT to IN_LIST known)
      set(why "'${to}' is not an engine folder")
    elseif(NOT to STREQUAL from)
      layer_of("${to}" toLayer)
      if(toLayer GREATER fromLayer)
        set(why "${from} may not include ${to}, which stands above or to its right")
      endif()
    endif()
    if(why)
      message("engine/${file}: #include \"${path}\": ${why}")
      math(EXPR bad "${bad} + 1")
    endif()
  endforeach()
endforeach()

if(bad GREATER 0)
  message(FATAL_ERROR "${bad} include(s) against the engine layers")
endif()
list(LENGTH files count)
message("Engine layers kept (${count} files)")
