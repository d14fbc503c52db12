#include "package/yaml_text.h"

std::string yaml_value(const std::string& value) {
    static const char* const kNotStrings[] = {"true", "false", "yes", "no", "null", "on", "off", "~"};
    bool plain = !value.empty() && std::string("'[]{}|>&*!%@`\"#-?:,").find(value.front()) == std::string::npos &&
                 value.find(": ") == std::string::npos && value.find(" #") == std::string::npos &&
                 value.back() != ' ' && value.back() != ':' &&
                 value.find_first_not_of("0123456789.") != std::string::npos;
    for (const char* word : kNotStrings) plain = plain && value != word;
    if (plain) return value;
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}
