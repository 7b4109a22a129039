#pragma once
// Messages name the page as it was given, and a name may hold any byte.

#include <string>
#include <string_view>

// The text with every byte that a terminal could take as a control shown as
// \xNN: the C0 controls, DEL, the C1 controls in UTF-8 and any byte that is
// not part of valid UTF-8 (a lone 0x9B is a control to some terminals).
// Printable ASCII and valid UTF-8 text pass unchanged.
std::string printable(std::string_view text);
