# The text table, the particle descriptions and the one asset manifest.

set(BB_DATA_DIR ${CMAKE_CURRENT_LIST_DIR})
if(NOT BB_PYTHON3)
  find_program(BB_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(NOT BB_PYTHON3)
    find_program(BB_PYTHON3 python3 REQUIRED)
  endif()
endif()

add_custom_command(OUTPUT ${BB_ASSET_DIR}/MultiLanguage.plist
  COMMAND ${BB_PYTHON3} ${BB_DATA_DIR}/make_text_table.py ${BB_DATA_DIR}/texts.tsv ${BB_ASSET_DIR}/MultiLanguage.plist
  DEPENDS ${BB_DATA_DIR}/make_text_table.py ${BB_DATA_DIR}/texttable.py ${BB_DATA_DIR}/texts.tsv
  COMMENT "Writing MultiLanguage.plist"
  VERBATIM)
set(bb_data_outputs ${BB_ASSET_DIR}/MultiLanguage.plist)

foreach(file LeafEventParticle.plist FullScreenParticle.plist fountain.plist)
  add_custom_command(OUTPUT ${BB_ASSET_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${BB_DATA_DIR}/${file} ${BB_ASSET_DIR}/${file}
    DEPENDS ${BB_DATA_DIR}/${file}
    VERBATIM)
  list(APPEND bb_data_outputs ${BB_ASSET_DIR}/${file})
endforeach()

add_custom_target(bb_data DEPENDS ${bb_data_outputs})
add_dependencies(assets bb_data)

# MANIFEST.tsv: every part in assets/manifest/ joined, so a new part (or a
# changed one) is picked up at the next build.
file(GLOB bb_manifest_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../manifest/*.tsv)
add_custom_command(OUTPUT ${BB_ASSET_DIR}/MANIFEST.tsv
  COMMAND ${CMAKE_COMMAND} -DPARTS_DIR=${CMAKE_CURRENT_LIST_DIR}/../manifest -DOUT=${BB_ASSET_DIR}/MANIFEST.tsv
          -P ${CMAKE_CURRENT_LIST_DIR}/../manifest/build_manifest.cmake
  DEPENDS ${bb_manifest_parts} ${CMAKE_CURRENT_LIST_DIR}/../manifest/build_manifest.cmake
  COMMENT "Writing MANIFEST.tsv"
  VERBATIM)
add_custom_target(bb_manifest DEPENDS ${BB_ASSET_DIR}/MANIFEST.tsv)
add_dependencies(assets bb_manifest)
