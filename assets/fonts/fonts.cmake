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
