# The two fonts the game draws with ("Arial" and "Cambria" are drawn with
# their metric-compatible Debian faces), copied into the asset folder's
# fonts/ so the program carries its own and text looks the same wherever it
# is installed.
set(bb_font_files)
foreach(pair "liberation/LiberationSans-Regular.ttf;fonts-liberation"
             "crosextra/Caladea-Regular.ttf;fonts-crosextra-caladea")
  list(GET pair 0 rel)
  list(GET pair 1 package)
  get_filename_component(file "${rel}" NAME)
  string(MAKE_C_IDENTIFIER "BB_FONT_${file}" var)
  find_file(${var} "${rel}" PATHS /usr/share/fonts/truetype NO_DEFAULT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "${file} not found: install the Debian package ${package} (scripts/setup does)")
  endif()
  add_custom_command(OUTPUT ${BB_ASSET_DIR}/fonts/${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BB_ASSET_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${${var}} ${BB_ASSET_DIR}/fonts/${file}
    DEPENDS ${${var}}
    VERBATIM)
  list(APPEND bb_font_files ${BB_ASSET_DIR}/fonts/${file})
endforeach()
add_custom_target(bb_fonts DEPENDS ${bb_font_files})
add_dependencies(assets bb_fonts)

# The languages whose letters those two lack, each a Debian Noto font cut
# down to the characters its texts use (subset_fonts.py): a few tens of
# kilobytes each instead of megabytes.
execute_process(COMMAND ${BB_PYTHON3} -c "import fontTools.subset" RESULT_VARIABLE bb_fonttools_missing
                OUTPUT_QUIET ERROR_QUIET)
if(bb_fonttools_missing)
  message(FATAL_ERROR "${BB_PYTHON3} cannot import fontTools: install the Debian package python3-fonttools "
    "(scripts/setup does); the language fonts are cut from the Noto fonts with it")
endif()
set(bb_language_fonts)
set(bb_language_font_specs)
foreach(row "zh.otf;zh;opentype/noto/NotoSansCJK-Regular.ttc;2;fonts-noto-cjk"
            "ja.otf;ja;opentype/noto/NotoSansCJK-Regular.ttc;0;fonts-noto-cjk"
            "ko.otf;ko;opentype/noto/NotoSansCJK-Regular.ttc;1;fonts-noto-cjk"
            "ar.ttf;ar;truetype/noto/NotoNaskhArabic-Regular.ttf;0;fonts-noto-core"
            "hi.ttf;hi;truetype/noto/NotoSansDevanagari-Regular.ttf;0;fonts-noto-core"
            "ru-serif.ttf;ru;truetype/noto/NotoSerif-Regular.ttf;0;fonts-noto-core")
  list(GET row 0 out)
  list(GET row 1 code)
  list(GET row 2 rel)
  list(GET row 3 face)
  list(GET row 4 package)
  string(MAKE_C_IDENTIFIER "BB_NOTO_${rel}" var)
  find_file(${var} "${rel}" PATHS /usr/share/fonts NO_DEFAULT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "/usr/share/fonts/${rel} not found: install the Debian package ${package} (scripts/setup does)")
  endif()
  list(APPEND bb_language_fonts ${BB_ASSET_DIR}/fonts/lang/${out})
  list(APPEND bb_language_font_specs "${out}=${code}:${${var}}#${face}")
  list(APPEND bb_language_font_sources ${${var}})
endforeach()
add_custom_command(OUTPUT ${bb_language_fonts}
  COMMAND ${BB_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/subset_fonts.py ${CMAKE_CURRENT_LIST_DIR}/../data/texts.tsv
          ${BB_ASSET_DIR} ${bb_language_font_specs}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/subset_fonts.py ${CMAKE_CURRENT_LIST_DIR}/../data/texts.tsv
          ${CMAKE_CURRENT_LIST_DIR}/../data/texttable.py ${bb_language_font_sources}
  COMMENT "Cutting the language fonts to their texts' characters"
  VERBATIM)
add_custom_target(bb_language_fonts DEPENDS ${bb_language_fonts})
add_dependencies(assets bb_language_fonts)
