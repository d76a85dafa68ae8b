# Pictures: drawn as SVG by our generator and rendered with rsvg-convert.
# The generator runs on every build but renders only the pictures whose
# drawing changed (or whose PNG is missing), several at a time.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(BB_RSVG_CONVERT rsvg-convert)
if(NOT BB_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: install the Debian package librsvg2-bin (scripts/setup does)")
endif()

set(BB_PICTURES_DIR ${CMAKE_CURRENT_LIST_DIR})
cmake_host_system_information(RESULT BB_PICTURE_JOBS QUERY NUMBER_OF_PHYSICAL_CORES)
if(NOT BB_PICTURE_JOBS OR BB_PICTURE_JOBS LESS 1)
  set(BB_PICTURE_JOBS 2)
endif()

add_custom_target(pictures
  COMMAND ${Python3_EXECUTABLE} ${BB_PICTURES_DIR}/gen_pictures.py
          --out ${BB_ASSET_DIR}
          --work ${CMAKE_CURRENT_BINARY_DIR}/pictures_svg
          --rsvg ${BB_RSVG_CONVERT}
          --jobs ${BB_PICTURE_JOBS}
          --check-manifest ${PROJECT_SOURCE_DIR}/assets/manifest/pictures.tsv
  COMMENT "Pictures"
  VERBATIM)
add_dependencies(assets pictures)
