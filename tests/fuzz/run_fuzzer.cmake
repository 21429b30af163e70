# Runs the JPEG fuzzer for 30 seconds on one process: a fresh corpus directory, the seeds.
file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS})
execute_process(COMMAND ${FUZZER} -max_total_time=30 -rss_limit_mb=2048 -timeout=10
                        -print_final_stats=1 ${CORPUS} ${SEEDS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "jpeg_fuzzer found a fault (exit ${result}); the input is in the build directory")
endif()
