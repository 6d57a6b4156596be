# Runs the screenshot tour with no display and checks what it wrote: every
# PNG in the folder is whole (signature, header, end chunk) and exactly
# WIDTH × HEIGHT, and index.html shows each one with a caption; the level
# selector's pages, level 1's four dialogs and the two message boxes are
# there under their fixed names, and each of them differs from the others and
# from the plain level, so a page that did not scroll or a dialog or box that
# did not draw is caught; the main menu with its share targets fanned out
# differs from the plain menu. The contact sheets in atlases/ are whole PNGs
# (of any size), one for each atlas of the development pack, each shown in
# index.html with a caption.
#   cmake -DTRICKBOX=PATH -DOUT=DIR -DWIDTH=W -DHEIGHT=H [-DPACK=DIR] -P check_screenshots.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var TRICKBOX OUT WIDTH HEIGHT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_screenshots: -D${var}=... is required")
  endif()
endforeach()

# A fresh install offers no other games, so the selector has its 12 level
# pages and one "coming soon" page.
set(SELECTOR_PAGES 13)
set(DIALOGS won lost pause strategy not-enough-coins)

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

# A whole PNG: it starts with `head` (hex; the signature and header, with the
# size for a screenshot, without it for a contact sheet) and has its end chunk.
function(check_png path)
  set(head_wanted "${png_head}")
  set(what "a ${WIDTH}x${HEIGHT} PNG")
  if(ARGC GREATER 1)
    set(head_wanted "${ARGV1}")
    set(what "a PNG")
  endif()
  string(LENGTH "${head_wanted}" head_digits)
  math(EXPR head_bytes "${head_digits} / 2")
  file(RELATIVE_PATH name "${OUT}" "${path}")
  if(NOT EXISTS "${path}")
    set(failures "${failures}\n  ${name}: missing" PARENT_SCOPE)
    return()
  endif()
  file(SIZE "${path}" size)
  if(size LESS 57)
    set(failures "${failures}\n  ${name}: only ${size} bytes" PARENT_SCOPE)
    return()
  endif()
  file(READ "${path}" head LIMIT ${head_bytes} HEX)
  math(EXPR end "${size} - 12")
  file(READ "${path}" tail OFFSET ${end} HEX)
  if(NOT head STREQUAL head_wanted)
    set(failures "${failures}\n  ${name}: not ${what} (header ${head})" PARENT_SCOPE)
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
list(APPEND required "menu-exit-confirmation.png" "menu-share-open.png")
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
# The plain main menu, as the tour saved it 1 s after it entered.
file(GLOB plain_menu "${OUT}/*-menu-MainScene.png")
if(NOT plain_menu)
  string(APPEND failures "\n  the plain main menu picture (NN-menu-MainScene.png) is missing")
endif()
set(seen "")
foreach(path ${plain_level} ${plain_menu} ${required})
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

# One contact sheet per atlas of the development pack.
set(sheets "")
if(DEFINED PACK)
  file(GLOB pack_atlases RELATIVE "${PACK}" "${PACK}/*.plist")
  list(REMOVE_ITEM pack_atlases zh_Language.plist)
  foreach(plist IN LISTS pack_atlases)
    string(REGEX REPLACE "\\.plist$" ".png" sheet "${plist}")
    list(APPEND sheets "${sheet}")
  endforeach()
endif()
file(GLOB written_sheets RELATIVE "${OUT}/atlases" "${OUT}/atlases/*.png")
list(APPEND sheets ${written_sheets})
list(REMOVE_DUPLICATES sheets)
if(NOT sheets)
  string(APPEND failures "\n  no contact sheets in atlases/")
endif()
foreach(sheet IN LISTS sheets)
  check_png("${OUT}/atlases/${sheet}" "89504e470d0a1a0a0000000d49484452")
  string(REPLACE "." "\\." pattern "atlases/${sheet}")
  if(NOT index MATCHES "src=\"${pattern}\"[^\n]*<figcaption>atlas [^<\n]+</figcaption>")
    string(APPEND failures "\n  atlases/${sheet}: not in index.html with a caption")
  endif()
endforeach()
list(LENGTH sheets sheet_count)

if(failures)
  message(FATAL_ERROR "screenshots in ${OUT}:${failures}")
endif()
list(LENGTH all count)
message(STATUS "${count} screenshots and ${sheet_count} contact sheets checked in ${OUT}")
