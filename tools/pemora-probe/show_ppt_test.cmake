# PowerPoint files play as authored in the show window:
#   cmake -DPROBE=... -DOUT=... -DCORPUS=... -P show_ppt_test.cmake
# A split: the frame just after the key lies between the two slides and differs from both. No
# transition: the frame just after the key is already the next slide. A sound object clicked plays its
# sound (or, without an output, says so once) and the slide stays.
set(split ${CORPUS}/ppt/apache-poi/53446.ppt)
set(cut ${CORPUS}/ppt/jodconverter/test_multi_page.ppt)
set(sound ${CORPUS}/ppt/apache-poi/sound.ppt)
if(NOT EXISTS ${split} OR NOT EXISTS ${cut} OR NOT EXISTS ${sound})
  message("no corpus at ${CORPUS}: skipped")
  return()
endif()
file(REMOVE_RECURSE ${OUT})

function(play file dir)
  execute_process(COMMAND ${PROBE} show ${file} ${OUT}/${dir} --size 320x240 --script "shot Right frame shot"
                  OUTPUT_VARIABLE json RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT json MATCHES "\"slides_shown\": \\[1, 2\\]")
    message(FATAL_ERROR "pemora-probe show ${file}: exit ${rc}, ${json}")
  endif()
endfunction()

function(same a b expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${a} ${b} RESULT_VARIABLE differ)
  if(expected AND differ)
    message(FATAL_ERROR "${a} and ${b} differ")
  elseif(NOT expected AND NOT differ)
    message(FATAL_ERROR "${a} and ${b} are the same")
  endif()
endfunction()

play(${split} split)
same(${OUT}/split/shot-002.png ${OUT}/split/shot-001.png FALSE)
same(${OUT}/split/shot-002.png ${OUT}/split/shot-003.png FALSE)
same(${OUT}/split/shot-001.png ${OUT}/split/shot-003.png FALSE)
play(${cut} cut)
same(${OUT}/cut/shot-002.png ${OUT}/cut/shot-003.png TRUE)
same(${OUT}/cut/shot-001.png ${OUT}/cut/shot-003.png FALSE)
# Slides drawn ahead into surfaces that showed other slides come out as drawn the first time. The
# window is wider than the slides, so black bars lie beside them, and the end slide's text runs into
# the bars: going back from it, the slide before the last is drawn ahead into the surface that held
# the end slide, and shows as it did on the way forward.
execute_process(COMMAND ${PROBE} show ${cut} ${OUT}/back --size 480x240
                        --script "shot Right wait:400 Right wait:400 shot Right wait:400 Right wait:400 Left wait:400 Left wait:400 shot"
                OUTPUT_VARIABLE json RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT json MATCHES "\"slides_shown\": \\[1, 2, 3, 4, 4, 3\\]")
  message(FATAL_ERROR "pemora-probe show ${cut}: exit ${rc}, ${json}")
endif()
same(${OUT}/back/shot-001.png ${OUT}/back/shot-002.png FALSE)
same(${OUT}/back/shot-002.png ${OUT}/back/shot-003.png TRUE)
# Sanitizer builds play the sound too: the media stack's own blocks (tests/media.supp, matched on whole
# stacks) are not the probe's leaks.
set(media_env LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/tests/media.supp
              "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:fast_unwind_on_malloc=0")
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${media_env}
                        ${PROBE} show ${sound} ${OUT}/sound --size 320x240 --script "click:160,120 wait:400 shot"
                OUTPUT_VARIABLE json ERROR_VARIABLE told RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT json MATCHES "\"slide\": 1}\\], \"slides_shown\": \\[1\\]")
  message(FATAL_ERROR "the sound object's click did not keep its slide: ${json}")
endif()
# A machine without a sound output says so; nothing else may fail.
string(REGEX REPLACE "media: cannot play '[^']*': no sound device" "" rest "${told}")
if(rest MATCHES "media: cannot play|message [0-9]+:")
  message(FATAL_ERROR "the sound object's sound did not play: ${told}")
endif()
# No output that opens (no sound server, every other sink ranked out): the show says so once, however
# often the sound is asked for, and goes on.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${media_env} PULSE_SERVER=unix:/nonexistent PIPEWIRE_REMOTE=/nonexistent
                        "GST_PLUGIN_FEATURE_RANK=alsasink:NONE,openalsink:NONE,jackaudiosink:NONE,osssink:NONE,oss4sink:NONE,pipewiresink:NONE"
                        ${PROBE} show ${sound} ${OUT}/nosink --size 320x240
                        --script "click:160,120 wait:300 click:160,120 wait:300 shot Right shot"
                OUTPUT_VARIABLE json ERROR_VARIABLE told RESULT_VARIABLE rc)
string(REGEX MATCHALL "media: cannot play" lines "${told}")
list(LENGTH lines count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1 OR NOT json MATCHES "\"shots\": \\[{\"png\": \"shot-001.png\", \"slide\": 1}, {")
  message(FATAL_ERROR "a sound without an output: exit ${rc}, told ${count} times: ${told} ${json}")
endif()
message("played as authored")
