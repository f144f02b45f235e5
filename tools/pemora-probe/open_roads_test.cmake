# One answer on every road: a native file cut short reads what it holds and says it is damaged; a file
# that is refused gives its message number on every command; a PowerPoint file without slides opens,
# draws, prints and shows nothing, and refuses nothing.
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
# Every command tells the open's outcome: the cut file's damage, a refused file's message number.
expect("cut render" "^{\"result\": 0, \"damaged\": true, \"slides\": [1-9]" render ${OUT}/cut.pmx ${OUT}/cut-render 64)
expect("cut print" "^{\"result\": 0, \"damaged\": true, \"pages\": [1-9]" print ${OUT}/cut.pmx ${OUT}/cut.pdf)
expect("cut show" "^{\"result\": 0, \"damaged\": true, \"shots\": \\[{\"png\": \"shot-001.png\", \"slide\": 1}"
       show ${OUT}/cut.pmx ${OUT}/cut-show --size 160x120 --script shot)
file(WRITE ${OUT}/refused.ppt "not a presentation")
expect("refused open" "^{\"result\": 6501}" open ${OUT}/refused.ppt)
expect("refused render" "^{\"result\": 6501, \"slides\": 0," render ${OUT}/refused.ppt ${OUT}/refused-render)
expect("refused print" "^{\"result\": 6501, \"pages\": 0}" print ${OUT}/refused.ppt ${OUT}/refused.pdf)
expect("refused show" "^{\"result\": 6501}" show ${OUT}/refused.ppt ${OUT}/refused-show --script shot)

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
