# cmake -DHEADER=<file> -DOUT=<file> "-DFONTS=file1|package1;file2|package2" -P make_copyright.cmake
# The package's copyright file: ours, then each bundled font's Debian
# copyright file, indented so it reads as quoted text.
file(READ "${HEADER}" text)
foreach(entry IN LISTS FONTS)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 font)
  list(GET entry 1 package)
  string(APPEND text "\n${font}, from the Debian package ${package}:\n\n")
  set(source "/usr/share/doc/${package}/copyright")
  if(EXISTS "${source}")
    file(READ "${source}" body)
    string(REPLACE "\n" "\n    " body "    ${body}")
    string(REGEX REPLACE "[ \t]+\n" "\n" body "${body}")
    string(REGEX REPLACE "[ \t\n]+$" "\n" body "${body}")
    string(APPEND text "${body}")
  else()
    # Trimmed systems drop the documentation folder; name where it lives.
    string(APPEND text "    (not on the machine that made this package: see ${source}\n    of ${package})\n")
  endif()
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
