# cmake -DPARTS_DIR=<dir> -DOUT=<file> -P build_manifest.cmake
# Joins every <dir>/*.tsv (file<TAB>size, duration or kind<TAB>what it is) in
# name order into one manifest, each part ending in a newline.
file(GLOB parts "${PARTS_DIR}/*.tsv")
list(SORT parts)
set(text "")
foreach(part IN LISTS parts)
  file(READ "${part}" body)
  if(body AND NOT body MATCHES "\n$")
    string(APPEND body "\n")
  endif()
  string(APPEND text "${body}")
endforeach()
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
