#pragma once
// The player's script and style, as web/player.js and web/player.css stood
// when the program was built.

#include <string_view>

namespace web {

std::string_view player_script();
std::string_view player_style();

}  // namespace web
