// Text as the tools' messages use it.
#pragma once

#include <string>

// `text` without the white space around it.
std::string trimmed(const std::string& text);

// `text` shortened and made printable for a message.
std::string shown(const std::string& text);
