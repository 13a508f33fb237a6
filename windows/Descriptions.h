#pragma once
// Where the windows' descriptions are kept: built into the program beside their modules.
#include <string>

// The text of the named module's description (textedit gives textedit.form). Throws
// EReadError when the program has none of that name.
std::string BuiltInDescription(const std::string& module);
