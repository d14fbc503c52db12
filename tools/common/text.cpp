#include "common/text.h"

#include <cctype>
#include <cstddef>

namespace {

constexpr const char* kWhiteSpace = " \t\r\n\f\v";
constexpr std::size_t kLongest = 60;

}  // namespace

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

std::string shown(const std::string& text) {
    std::string out;
    for (const char c : text.substr(0, kLongest)) out += std::isprint(static_cast<unsigned char>(c)) != 0 ? c : '?';
    return text.size() > kLongest ? out + "..." : out;
}
