# Runs the screenshot tour with no display and checks what it wrote: every
# PNG in the folder is whole (signature, header, end chunk) and exactly
# WIDTH × HEIGHT, and index.html shows each one with a caption; the level
# selector's pages and level 1's four dialogs are there under their fixed
# names, and each of them differs from the others and from the plain level,
# so a page that did not scroll or a dialog that did not draw is caught.
#   cmake -DTRICKBOX=PATH -DOUT=DIR -DWIDTH=W -DHEIGHT=H -P check_screenshots.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var TRICKBOX OUT WIDTH HEIGHT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_screenshots: -D${var}=... is required")
  endif()
endforeach()

# A fresh install offers no other games, so the selector has its 12 level
# pages and one "coming soon" page.
set(SELECTOR_PAGES 13)
set(DIALOGS won lost pause strategy)

file(REMOVE_RECURSE "${OUT}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
          "${TRICKBOX}" --screenshots "${OUT}" --size ${WIDTH}x${HEIGHT}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  string(LENGTH "${output}" length)
  if(length GREATER 4000)
    math(EXPR from "${length} - 4000")
    string(SUBSTRING "${output}" ${from} -1 output)
  endif()
  message(FATAL_ERROR "the tour exited with ${status}; the end of its output:\n${output}")
endif()

set(failures "")

# An 8-digit big-endian hex number, as file(READ ... HEX) spells the header's fields.
function(hex32 value out)
  math(EXPR hex "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 hex)
  string(TOLOWER "${hex}" hex)
  string(LENGTH "${hex}" digits)
  while(digits LESS 8)
    string(PREPEND hex "0")
    math(EXPR digits "${digits} + 1")
  endwhile()
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

hex32(${WIDTH} width_hex)
hex32(${HEIGHT} height_hex)
# Signature, the header chunk's length (13) and type, then width and height.
set(png_head "89504e470d0a1a0a0000000d49484452${width_hex}${height_hex}")
set(png_tail "0000000049454e44ae426082")

function(check_png path)
  get_filename_component(name "${path}" NAME)
  if(NOT EXISTS "${path}")
    set(failures "${failures}\n  ${name}: missing" PARENT_SCOPE)
    return()
  endif()
  file(SIZE "${path}" size)
  if(size LESS 57)
    set(failures "${failures}\n  ${name}: only ${size} bytes" PARENT_SCOPE)
    return()
  endif()
  file(READ "${path}" head LIMIT 24 HEX)
  math(EXPR end "${size} - 12")
  file(READ "${path}" tail OFFSET ${end} HEX)
  if(NOT head STREQUAL png_head)
    set(failures "${failures}\n  ${name}: not a ${WIDTH}x${HEIGHT} PNG (header ${head})" PARENT_SCOPE)
  elseif(NOT tail STREQUAL png_tail)
    set(failures "${failures}\n  ${name}: cut short (no end chunk)" PARENT_SCOPE)
  endif()
endfunction()

if(NOT EXISTS "${OUT}/index.html")
  message(FATAL_ERROR "no index.html in ${OUT}")
endif()
file(READ "${OUT}/index.html" index)

file(GLOB written RELATIVE "${OUT}" "${OUT}/*.png")
set(required "")
foreach(page RANGE 1 ${SELECTOR_PAGES})
  string(LENGTH "${page}" digits)
  set(number "${page}")
  if(digits LESS 2)
    set(number "0${page}")
  endif()
  list(APPEND required "selector-page-${number}.png")
endforeach()
foreach(dialog IN LISTS DIALOGS)
  list(APPEND required "level01-${dialog}.png")
endforeach()
set(all ${written} ${required})
list(REMOVE_DUPLICATES all)

foreach(name IN LISTS all)
  check_png("${OUT}/${name}")
  string(REPLACE "." "\\." pattern "${name}")
  if(NOT index MATCHES "src=\"${pattern}\"[^\n]*<figcaption>[^<\n]+</figcaption>")
    string(APPEND failures "\n  ${name}: not in index.html with a caption")
  endif()
endforeach()

# The plain level 1, as the tour saved it 1 s after it entered.
file(GLOB plain_level "${OUT}/*-level01-*.png")
if(NOT plain_level)
  string(APPEND failures "\n  the plain level 1 picture (NN-level01-CLASS.png) is missing")
endif()
set(seen "")
foreach(path ${plain_level} ${required})
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${OUT}/${path}")
  endif()
  if(NOT EXISTS "${path}")
    continue()
  endif()
  get_filename_component(name "${path}" NAME)
  file(MD5 "${path}" digest)
  if(digest IN_LIST seen)
    list(FIND seen "${digest}" at)
    math(EXPR at "${at} + 1")
    list(GET seen ${at} twin)
    string(APPEND failures "\n  ${name}: the same picture as ${twin}")
  endif()
  list(APPEND seen "${digest}" "${name}")
endforeach()

if(failures)
  message(FATAL_ERROR "screenshots in ${OUT}:${failures}")
endif()
list(LENGTH all count)
message(STATUS "${count} screenshots checked in ${OUT}")
