# Writes OUT, a C++ source holding the bytes of SCRIPT and STYLE. Run at
# build time, so the programs always carry the player as it stands in the
# tree and nothing generated is kept beside it.

function(bytes_of file closing_tag variable)
  file(READ ${file} text)
  # The page inlines the file in an element of its own; this text would end
  # that element early, and the rest would show as text on the page.
  string(TOLOWER "${text}" lower)
  string(FIND "${lower}" "${closing_tag}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${file} holds \"${closing_tag}\", which would end its element in the page")
  endif()
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," list "${hex}")
  set(${variable} "{${list}0}" PARENT_SCOPE)
  set(${variable}_size ${size} PARENT_SCOPE)
endfunction()

bytes_of(${SCRIPT} "</script" script)
bytes_of(${STYLE} "</style" style)

file(WRITE ${OUT}.new "// Generated from web/player.js and web/player.css at build time.
#include \"web/player_assets.h\"

namespace {
const char Script_Bytes[] = ${script};
const char Style_Bytes[] = ${style};
}  // namespace

namespace web {
std::string_view player_script() { return {Script_Bytes, ${script_size}}; }
std::string_view player_style() { return {Style_Bytes, ${style_size}}; }
}  // namespace web
")
file(RENAME ${OUT}.new ${OUT})
