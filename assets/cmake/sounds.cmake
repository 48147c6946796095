# The game's sounds, made at build time (docs/assets.md):
# - voice lines spoken by espeak-ng from assets/Sounds/voice_lines.json into
#   Sounds/MultiLanguage/<Language>/ (silent clips of an estimated length when
#   espeak-ng is missing),
# - effects and the button click from our synthesizer into Sounds/NonLanguage/,
# - the menu music loops into Sounds/NonLanguage/Music/.
# Each step reruns only when its inputs (the tool, the table, the name list) change.

add_subdirectory(${PROJECT_SOURCE_DIR}/tools/soundgen ${CMAKE_BINARY_DIR}/tools/soundgen)

set(_kiv_sound_dir ${KIV_ASSET_DIR}/Sounds)
set(_kiv_voice_table ${CMAKE_CURRENT_LIST_DIR}/../Sounds/voice_lines.json)
set(_kiv_fx_names ${PROJECT_SOURCE_DIR}/tools/soundgen/effects.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kiv_voice_table} ${_kiv_fx_names})

find_program(KIV_ESPEAK_NG espeak-ng)
if(KIV_ESPEAK_NG)
  set(_kiv_espeak ${KIV_ESPEAK_NG})
else()
  set(_kiv_espeak "")
  message(WARNING "espeak-ng not found: voice clips are written silent, with estimated lengths")
endif()

# Effects (and the click): one clip per name of the list.
file(STRINGS ${_kiv_fx_names} _kiv_fx)
set(_kiv_fx_outputs)
foreach(n IN LISTS _kiv_fx)
  list(APPEND _kiv_fx_outputs "${_kiv_sound_dir}/NonLanguage/${n}.wav")
endforeach()
add_custom_command(OUTPUT ${_kiv_fx_outputs}
  COMMAND soundgen fx ${_kiv_fx_names} ${_kiv_sound_dir}/NonLanguage
  DEPENDS soundgen ${_kiv_fx_names}
  COMMENT "Synthesizing sound effects"
  VERBATIM)

# Music loops.
set(_kiv_music_outputs)
foreach(i RANGE 1 5)
  list(APPEND _kiv_music_outputs "${_kiv_sound_dir}/NonLanguage/Music/Kid lounge ${i}.wav")
endforeach()
add_custom_command(OUTPUT ${_kiv_music_outputs}
  COMMAND soundgen music ${_kiv_sound_dir}/NonLanguage/Music
  DEPENDS soundgen
  COMMENT "Synthesizing menu music"
  VERBATIM)

# Voice clips, per language. soundgen skips clips whose line and voice did not
# change (its manifest), so the stamp is the output and the clips are byproducts.
file(READ ${_kiv_voice_table} _kiv_voice_json)
string(JSON _kiv_voice_count LENGTH "${_kiv_voice_json}" clips)
math(EXPR _kiv_voice_last "${_kiv_voice_count} - 1")
set(_kiv_voice_names)
foreach(i RANGE ${_kiv_voice_last})
  string(JSON _clip GET "${_kiv_voice_json}" clips ${i} clip)
  list(APPEND _kiv_voice_names ${_clip})
endforeach()
set(_kiv_voice_stamps)
foreach(lang English Russian)
  set(_outs)
  foreach(n IN LISTS _kiv_voice_names)
    list(APPEND _outs "${_kiv_sound_dir}/MultiLanguage/${lang}/${n}.wav")
  endforeach()
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/voices_${lang}.stamp)
  # The rate-me dialogue also keeps its line as a built-in clip of its own folder.
  set(_rateme ${_kiv_sound_dir}/../RateMeModuleRes/rateme_${lang}.wav)
  add_custom_command(OUTPUT ${_stamp}
    BYPRODUCTS ${_outs} ${_rateme}
    COMMAND soundgen voices --table ${_kiv_voice_table} --language ${lang}
            --out ${_kiv_sound_dir}/MultiLanguage/${lang}
            --manifest ${CMAKE_CURRENT_BINARY_DIR}/voices_${lang}.manifest.json
            --espeak "${_kiv_espeak}"
    COMMAND ${CMAKE_COMMAND} -E copy ${_kiv_sound_dir}/MultiLanguage/${lang}/kiv_rateme_dialogue.wav ${_rateme}
    COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
    DEPENDS soundgen ${_kiv_voice_table}
    COMMENT "Speaking the ${lang} voice lines"
    VERBATIM)
  list(APPEND _kiv_voice_stamps ${_stamp})
endforeach()

add_custom_target(kiv_sounds DEPENDS ${_kiv_fx_outputs} ${_kiv_music_outputs} ${_kiv_voice_stamps})
add_dependencies(kiv_assets kiv_sounds)
