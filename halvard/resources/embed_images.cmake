# Writes a C++ source that holds the given PNG files as byte arrays, so the
# program carries its pictures inside the executable.
# Usage: cmake -DOUTPUT=file.cpp -DIMAGES="NAME=path;NAME=path" -P embed_images.cmake
set(entries "")
set(arrays "")
set(index 0)
foreach(pair IN LISTS IMAGES)
  string(FIND "${pair}" "=" split)
  string(SUBSTRING "${pair}" 0 ${split} name)
  math(EXPR pathStart "${split} + 1")
  string(SUBSTRING "${pair}" ${pathStart} -1 path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR byteCount "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char kImage${index}[${byteCount}] = {\n    ${bytes}\n};\n\n")
  string(APPEND entries "    {\"${name}\", kImage${index}, ${byteCount}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from halvard/resources by embed_images.cmake; do not edit.
#include \"embedded_images.h\"

namespace halvard {
namespace {

${arrays}const EmbeddedImage kImages[] = {
${entries}};

}  // namespace

EmbeddedImageTable EmbeddedImages() {
    return {kImages, sizeof(kImages) / sizeof(kImages[0])};
}

}  // namespace halvard
")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
file(REMOVE "${OUTPUT}.tmp")
