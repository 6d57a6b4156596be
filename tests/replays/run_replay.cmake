# Runs one replay twice in fresh data folders and compares the traces.
#   cmake -DTRICKBOX=exe -DREPLAY=file.replay -DWORK=dir [-DOWN_SAVE=1] [-DSIZE=WxH] -P run_replay.cmake
# With -DSIZE the replay runs once, in a window of that many pixels.
# The second run changes the time zone, language and locale: a trace that
# differs shows that something read the environment or the real clock.
foreach(var TRICKBOX REPLAY WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_replay.cmake needs -D${var}=...")
  endif()
endforeach()

# The last `count` characters of `text`.
function(tail_of text count out)
  string(LENGTH "${text}" n)
  if(n GREATER count)
    math(EXPR from "${n} - ${count}")
    string(SUBSTRING "${text}" ${from} -1 text)
    set(text "…${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(run_once tag env_args)
  file(REMOVE_RECURSE ${WORK}/data)
  file(MAKE_DIRECTORY ${WORK}/data)
  set(trace ${WORK}/trace-${tag}.jsonl)
  set(size_args)
  if(DEFINED SIZE)
    set(size_args --size ${SIZE})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${env_args}
      ${TRICKBOX} --headless --replay ${REPLAY} --data-dir ${WORK}/data --trace ${trace} ${size_args}
    RESULT_VARIABLE status
    ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    set(tail "(no trace)")
    if(EXISTS ${trace})
      file(READ ${trace} text)
      tail_of("${text}" 3000 tail)
    endif()
    message(FATAL_ERROR "${REPLAY} (run ${tag}) exited with ${status}:\n${errors}\n"
      "end of the trace (all of it: ${trace}):\n${tail}")
  endif()
endfunction()

# The line of `text` that contains character `offset`.
function(line_at text offset out)
  string(SUBSTRING "${text}" 0 ${offset} before)
  string(FIND "${before}" "\n" start REVERSE)
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n" end)
  string(SUBSTRING "${rest}" 0 ${end} line)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks number)
  math(EXPR number "${number} + 1")
  set(${out} "line ${number}: ${line}" PARENT_SCOPE)
endfunction()

# -DOWN_SAVE=1: the replay runs without --data-dir on a machine whose player
# already has a saved game; it must play a fresh install and leave that save
# as it was.
if(OWN_SAVE)
  file(REMOVE_RECURSE ${WORK})
  set(xdg ${WORK}/xdg)
  file(WRITE ${WORK}/earlier.replay "store key_score int 7\nlaunch\nexpect coins 7\n")
  execute_process(COMMAND ${TRICKBOX} --headless --replay ${WORK}/earlier.replay --data-dir ${xdg}/trickbox
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT EXISTS ${xdg}/trickbox/trickbox.store)
    message(FATAL_ERROR "could not make the player's save (status ${status}):\n${errors}")
  endif()
  file(SHA256 ${xdg}/trickbox/trickbox.store before)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${xdg} HOME=${WORK}/home
      ${TRICKBOX} --headless --replay ${REPLAY}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${REPLAY} without --data-dir exited with ${status}:\n${errors}")
  endif()
  file(SHA256 ${xdg}/trickbox/trickbox.store after)
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "${REPLAY} without --data-dir changed the player's saved game")
  endif()
  if(EXISTS ${WORK}/home)
    message(FATAL_ERROR "${REPLAY} without --data-dir wrote into the home folder")
  endif()
  return()
endif()

file(REMOVE_RECURSE ${WORK})
if(DEFINED SIZE)
  run_once(${SIZE} "TZ=UTC;LANG=zh_CN.UTF-8")
  return()
endif()
run_once(1 "TZ=UTC;LANG=zh_CN.UTF-8")
run_once(2 "TZ=Pacific/Kiritimati;LANG=en_US.UTF-8;LC_ALL=C")

file(READ ${WORK}/trace-1.jsonl first)
file(READ ${WORK}/trace-2.jsonl second)
if(NOT first STREQUAL second)
  # Binary search for the length of the common prefix.
  string(LENGTH "${first}" n1)
  string(LENGTH "${second}" n2)
  set(lo 0)
  set(hi ${n1})
  if(n2 LESS hi)
    set(hi ${n2})
  endif()
  while(lo LESS hi)
    math(EXPR mid "(${lo} + ${hi} + 1) / 2")
    string(SUBSTRING "${first}" 0 ${mid} a)
    string(SUBSTRING "${second}" 0 ${mid} b)
    if(a STREQUAL b)
      set(lo ${mid})
    else()
      math(EXPR hi "${mid} - 1")
    endif()
  endwhile()
  line_at("${first}" ${lo} a)
  line_at("${second}" ${lo} b)
  message(FATAL_ERROR "${REPLAY}: two runs gave different traces (${WORK}/trace-1.jsonl and trace-2.jsonl); "
    "the first difference:\n  run 1, ${a}\n  run 2, ${b}")
endif()
