# Every sound of the game, one build rule per file, so only what changed is
# rebuilt and make -j spreads the work. The list is the sound manifest: a row
# of kind "narration" is spoken with Festival's HTS voice (espeak-ng where
# Festival or the voice is missing), every other row comes from our
# synthesizer; both are encoded to MP3 with lame at the loudness of their
# kind (loudness.py).

set(BB_SOUNDS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(BB_SOUND_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/../manifest/sounds.tsv)
set(BB_TEXTS ${CMAKE_CURRENT_LIST_DIR}/../data/texts.tsv)
# WAV intermediates stay out of the asset folder the game searches.
set(BB_SOUND_WAV_DIR ${CMAKE_BINARY_DIR}/sound-wav)

# The voice: Festival's, if it speaks; else espeak-ng's. espeak-ng speaks
# the other languages' narration either way.
find_program(BB_ESPEAK espeak-ng)
find_program(BB_TEXT2WAVE text2wave)
set(bb_voice_args)
if(BB_TEXT2WAVE)
  file(WRITE ${CMAKE_BINARY_DIR}/voice-probe.txt "ready\n")
  execute_process(COMMAND ${BB_TEXT2WAVE} -eval "(voice_cmu_us_slt_arctic_hts)" ${CMAKE_BINARY_DIR}/voice-probe.txt
                          -o ${CMAKE_BINARY_DIR}/voice-probe.wav
                  RESULT_VARIABLE bb_festival_failed OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
  # text2wave says nothing in its exit code when the voice is missing; it
  # just writes no sound.
  set(bb_festival_spoke FALSE)
  if(NOT bb_festival_failed AND EXISTS ${CMAKE_BINARY_DIR}/voice-probe.wav)
    file(SIZE ${CMAKE_BINARY_DIR}/voice-probe.wav bb_probe_size)
    if(bb_probe_size GREATER 1000)
      set(bb_festival_spoke TRUE)
    endif()
  endif()
  file(REMOVE ${CMAKE_BINARY_DIR}/voice-probe.txt ${CMAKE_BINARY_DIR}/voice-probe.wav)
  if(bb_festival_spoke)
    set(bb_voice_args --festival ${BB_TEXT2WAVE})
    set(bb_voice "Festival's HTS voice cmu_us_slt_arctic_hts")
  endif()
endif()
if(NOT bb_voice_args)
  if(NOT BB_ESPEAK)
    message(FATAL_ERROR "Neither Festival's HTS voice nor espeak-ng found: the narration clips are spoken "
      "with one of them. Install the Debian packages festival and festvox-us-slt-hts (scripts/setup does it), "
      "or espeak-ng, or configure with -DBB_ASSETS=OFF.")
  endif()
  set(bb_voice_args --espeak ${BB_ESPEAK})
  set(bb_voice "espeak-ng en-us+f3 (no Festival with festvox-us-slt-hts)")
endif()
message(STATUS "Narration voice: ${bb_voice}")
find_program(BB_LAME lame)
if(NOT BB_LAME)
  message(FATAL_ERROR "lame not found: every sound is encoded to MP3 with it. "
    "Install the Debian package lame (scripts/setup does it) or configure with -DBB_ASSETS=OFF.")
endif()
# The system interpreter first: wrapper shims start ten times slower, and the
# rules below start it once per sound.
find_program(BB_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT BB_PYTHON3)
  find_program(BB_PYTHON3 python3)
endif()
if(NOT BB_PYTHON3)
  message(FATAL_ERROR "python3 not found: the sound generators are Python scripts. "
    "Install the Debian package python3.")
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BB_SOUND_MANIFEST})
file(STRINGS ${BB_SOUND_MANIFEST} bb_sound_rows ENCODING UTF-8)
file(MAKE_DIRECTORY ${BB_SOUND_WAV_DIR} ${BB_ASSET_DIR})

# Narration is spoken again when the voice changes (written only then).
file(CONFIGURE OUTPUT ${BB_SOUND_WAV_DIR}/voice.txt CONTENT "${bb_voice}\n")

set(bb_sound_outputs)
foreach(row IN LISTS bb_sound_rows)
  # Split on the tab; names hold spaces, apostrophes and parentheses but no
  # semicolons or tabs.
  string(FIND "${row}" "\t" tab1)
  if(tab1 LESS 1)
    continue()
  endif()
  string(SUBSTRING "${row}" 0 ${tab1} name)
  math(EXPR rest_start "${tab1} + 1")
  string(SUBSTRING "${row}" ${rest_start} -1 rest)
  string(FIND "${rest}" "\t" tab2)
  string(SUBSTRING "${rest}" 0 ${tab2} kind)

  set(out "${BB_ASSET_DIR}/${name}")
  if(kind STREQUAL "narration")
    set(deps ${BB_SOUNDS_DIR}/narrate.py ${BB_SOUNDS_DIR}/loudness.py ${BB_SOUNDS_DIR}/../data/texttable.py
             ${BB_SOUND_WAV_DIR}/voice.txt)
    if(name MATCHES "^(Instruction|ConclusionSound)[0-9]+\\.mp3$")
      list(APPEND deps ${BB_TEXTS})
    endif()
    add_custom_command(OUTPUT "${out}"
      COMMAND ${BB_PYTHON3} ${BB_SOUNDS_DIR}/narrate.py "${name}" ${BB_ASSET_DIR} ${BB_SOUND_WAV_DIR}
              ${BB_TEXTS} ${bb_voice_args} --lame ${BB_LAME}
      DEPENDS ${deps}
      COMMENT "Speaking ${name}"
      VERBATIM)
  else()
    string(REGEX REPLACE "\\.mp3$" ".wav" wav "${BB_SOUND_WAV_DIR}/${name}")
    add_custom_command(OUTPUT "${out}"
      COMMAND ${BB_PYTHON3} ${BB_SOUNDS_DIR}/synth.py "${name}" "${wav}"
      COMMAND ${BB_PYTHON3} ${BB_SOUNDS_DIR}/loudness.py encode "${name}" "${kind}" "${wav}" "${out}"
              --lame ${BB_LAME}
      DEPENDS ${BB_SOUNDS_DIR}/synth.py ${BB_SOUNDS_DIR}/loudness.py
      COMMENT "Synthesizing ${name}"
      VERBATIM)
  endif()
  list(APPEND bb_sound_outputs "${out}")
endforeach()

# The narration in every other language of the text table, into lang/CODE/,
# all in one step that speaks clips in parallel and keeps them in a cache
# outside the build tree (narrate_languages.py), so a second build, or a
# clean one on the same machine, speaks only what changed.
if(NOT BB_ESPEAK)
  message(FATAL_ERROR "espeak-ng not found: it speaks the narration of the languages other than English. "
    "Install the Debian package espeak-ng (scripts/setup does it), or configure with -DBB_ASSETS=OFF.")
endif()
set(BB_CLIP_TEXTS ${CMAKE_CURRENT_LIST_DIR}/../data/clips.tsv)
set(bb_languages_stamp ${BB_SOUND_WAV_DIR}/languages.stamp)
add_custom_command(OUTPUT ${bb_languages_stamp}
  COMMAND ${BB_PYTHON3} ${BB_SOUNDS_DIR}/narrate_languages.py ${BB_ASSET_DIR} ${BB_TEXTS} ${BB_CLIP_TEXTS}
          ${BB_SOUND_MANIFEST} ${bb_languages_stamp} --espeak ${BB_ESPEAK} --lame ${BB_LAME}
  DEPENDS ${BB_SOUNDS_DIR}/narrate_languages.py ${BB_SOUNDS_DIR}/narrate.py ${BB_SOUNDS_DIR}/loudness.py
          ${BB_SOUNDS_DIR}/../data/texttable.py ${BB_TEXTS} ${BB_CLIP_TEXTS} ${BB_SOUND_MANIFEST}
  COMMENT "Speaking the narration in ten languages"
  VERBATIM)
list(APPEND bb_sound_outputs ${bb_languages_stamp})

add_custom_target(bb_sounds DEPENDS ${bb_sound_outputs})
add_dependencies(assets bb_sounds)
