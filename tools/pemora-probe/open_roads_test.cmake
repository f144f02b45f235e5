# One answer on every road: a native file cut short reads what it holds and says it is damaged; a
# PowerPoint file without slides opens, draws, prints and shows nothing, and refuses nothing.
#   cmake -DPROBE=... -DOUT=... -DCORPUS=... -P open_roads_test.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(expect what pattern)
  execute_process(COMMAND ${PROBE} ${ARGN} OUTPUT_VARIABLE json RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0 OR NOT json MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: pemora-probe ${ARGN}: exit ${rc}, got ${json}")
  endif()
endfunction()

execute_process(COMMAND ${PROBE} sample ${OUT}/whole.pmx RESULT_VARIABLE rc)
file(SIZE ${OUT}/whole.pmx size)
math(EXPR cut "${size} * 9 / 10")
execute_process(COMMAND head -c ${cut} ${OUT}/whole.pmx OUTPUT_FILE ${OUT}/cut.pmx)
expect("cut file" "^{\"result\": 0, \"damaged\": true, " open ${OUT}/cut.pmx)
expect("whole file" "^{\"result\": 0, \"first_slide_number\"" open ${OUT}/whole.pmx)

file(GLOB_RECURSE empty ${CORPUS}/empty.ppt)
if(empty)
  list(GET empty 0 empty)
  expect("empty open" "^{\"result\": 0, [^[]*\"slides\": \\[\\], \"masters\": \\[\\]" open ${empty})
  expect("empty render" "^{\"result\": 0, \"slides\": 0," render ${empty} ${OUT}/render)
  expect("empty print" "^{\"result\": 0, \"pages\": 0}" print ${empty} ${OUT}/empty.pdf)
  expect("empty show" "^{\"result\": 0, \"shots\": \\[\\], \"slides_shown\": \\[\\], \"ended\": true}"
         show ${empty} ${OUT}/show --script shot)
  if(EXISTS ${OUT}/empty.pdf OR EXISTS ${OUT}/render/slide-001.png)
    message(FATAL_ERROR "the empty presentation left a page behind")
  endif()
else()
  message(STATUS "corpus not found at ${CORPUS}: empty PowerPoint case skipped")
endif()
