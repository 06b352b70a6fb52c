# Plays the scenario files of one session folder, in name order, on one data
# folder of their own: the same installation started again after each one.
#   cmake -DRUNNER=... -DCONTENT=... -DSESSION=DIR -DDATA=DIR -P PlaySession.cmake
file(GLOB files "${SESSION}/*.scn")
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "${SESSION}: no scenario files")
endif()
file(REMOVE_RECURSE "${DATA}")
execute_process(COMMAND "${RUNNER}" play --quiet --content "${CONTENT}" --data "${DATA}" ${files}
                RESULT_VARIABLE status)
file(REMOVE_RECURSE "${DATA}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SESSION}: the runner ended with status ${status}")
endif()
