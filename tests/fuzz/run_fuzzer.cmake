# Runs the JPEG fuzzer in one of two deterministic ways (cmake -P, called by ctest):
#  MODE=replay: decodes every file of the directories in INPUTS once (libFuzzer's run-inputs
#    mode: a file named on the command line is executed, not mutated).
#  MODE=seeded: RUNS mutations from the files in INPUTS with the fixed SEED, new inputs kept
#    in the scratch directory SCRATCH (emptied first); the same binary and inputs give the
#    same run every time (see below).
# A finding fails the test; its input is written to ARTIFACTS (crash-..., timeout-...).
set(options -rss_limit_mb=2048 -timeout=10 -artifact_prefix=${ARTIFACTS}/)
# What a seeded run needs besides the seed to repeat itself: no re-reading of the scratch
# directory on a timer (-reload=0), and the same addresses every time, because the fuzzer
# learns from the values its target compares, pointers among them: address-space
# randomisation off (setarch -R) where the system allows it.
set(seeded_options -reload=0)
set(fixed_addresses)
execute_process(COMMAND setarch -R true RESULT_VARIABLE probe OUTPUT_QUIET ERROR_QUIET)
if(probe EQUAL 0)
  set(fixed_addresses setarch -R)
elseif(MODE STREQUAL "seeded")
  message(WARNING "setarch -R is not allowed here: the seeded run may differ from run to run")
endif()
if(MODE STREQUAL "replay")
  set(files)
  foreach(dir ${INPUTS})
    file(GLOB found LIST_DIRECTORIES false ${dir}/*)
    list(APPEND files ${found})
  endforeach()
  list(LENGTH files count)
  if(count EQUAL 0)
    message(FATAL_ERROR "no inputs to replay in ${INPUTS}")
  endif()
  list(SORT files)
  execute_process(COMMAND ${FUZZER} ${options} ${files} RESULT_VARIABLE result
                  OUTPUT_QUIET ERROR_VARIABLE log)
  message(STATUS "replayed ${count} inputs")
elseif(MODE STREQUAL "seeded")
  file(REMOVE_RECURSE ${SCRATCH})
  file(MAKE_DIRECTORY ${SCRATCH})
  execute_process(COMMAND ${fixed_addresses} ${FUZZER} ${options} ${seeded_options}
                          -seed=${SEED} -runs=${RUNS} -print_final_stats=1 ${SCRATCH} ${INPUTS}
                  RESULT_VARIABLE result ERROR_VARIABLE log)
  # The coverage line of the end and the counts: equal from run to run.
  string(REGEX MATCHALL "DONE +cov: [0-9]+ ft: [0-9]+ corp: [^ ]+|stat::[a-z_]+: *[0-9]+" stats "${log}")
  string(REPLACE ";" "\n" stats "${stats}")
  message(STATUS "${stats}")
else()
  message(FATAL_ERROR "MODE must be replay or seeded")
endif()
if(NOT result EQUAL 0)
  message(STATUS "${log}")
  message(FATAL_ERROR "jpeg_fuzzer found a fault (exit ${result}); the input is in ${ARTIFACTS}")
endif()
