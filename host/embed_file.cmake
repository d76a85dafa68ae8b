# cmake -DIN=<file> -DOUT=<header> -DNAME=<array> -P embed_file.cmake
# A file's bytes as a C array, for what the program must carry inside it.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp" "// Made by host/embed_file.cmake from ${IN}.\nstatic const unsigned char ${NAME}[] = {\n${bytes}\n};\n")
file(RENAME "${OUT}.tmp" "${OUT}")
