# Each --trace that would overwrite the replay or a file of the data folder is
# refused with exit status 2, and the file it names is left as it was.
#   cmake -DTRICKBOX=exe -DREPLAY=file.replay -DWORK=dir -P check_trace_refused.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data ${WORK}/elsewhere)
file(COPY ${REPLAY} DESTINATION ${WORK})
get_filename_component(name ${REPLAY} NAME)
set(replay ${WORK}/${name})
file(WRITE ${WORK}/data/trickbox.store "trickbox-store 1\nint key_score 312\nend 1\n")
file(CREATE_LINK ${replay} ${WORK}/elsewhere/linked.replay SYMBOLIC)

# trace path | the file that must survive
set(cases
  "${replay}|${replay}"
  "${WORK}/elsewhere/../${name}|${replay}"
  "${WORK}/elsewhere/linked.replay|${replay}"
  "${WORK}/data/trickbox.store|${WORK}/data/trickbox.store"
  "${WORK}/data/../data/trickbox.store|${WORK}/data/trickbox.store"
  "${WORK}/data/new.trace|${WORK}/data/trickbox.store")
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 trace)
  list(GET fields 1 kept)
  file(SHA256 ${kept} before)
  execute_process(COMMAND ${TRICKBOX} --headless --replay ${replay} --data-dir ${WORK}/data --trace ${trace}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  file(SHA256 ${kept} after)
  if(NOT status EQUAL 2 OR NOT errors MATCHES "--trace")
    message(FATAL_ERROR "--trace ${trace}: expected a refusal (status 2), got ${status}:\n${errors}")
  endif()
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "--trace ${trace} changed ${kept}")
  endif()
endforeach()

# A trace elsewhere is written as usual.
file(REMOVE ${WORK}/data/trickbox.store)
execute_process(COMMAND ${TRICKBOX} --headless --replay ${replay} --data-dir ${WORK}/data
    --trace ${WORK}/elsewhere/run.trace
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/elsewhere/run.trace)
  message(FATAL_ERROR "a trace outside the data folder failed (status ${status}):\n${errors}")
endif()
