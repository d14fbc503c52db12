#include "common/text.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <sstream>

namespace {

constexpr const char* kWhiteSpace = " \t\r\n\f\v";
constexpr std::size_t kLongest = 60;

}  // namespace

double parsed_number(const std::string& text) {
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

std::string shown(const std::string& text) {
    constexpr unsigned kNibble = 4;
    constexpr unsigned kLowNibble = 15;
    std::string out;
    for (const char c : text.substr(0, kLongest)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (std::isprint(byte) != 0) {
            out += c;
        } else {  // as C writes it, so that the byte itself is told
            out += std::string("\\x") + kLowerHex[byte >> kNibble] + kLowerHex[byte & kLowNibble];
        }
    }
    return text.size() > kLongest ? out + "..." : out;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> found;
    for (std::string word; in >> word;) found.push_back(word);
    return found;
}

std::string number_shown(double value) {
    constexpr std::size_t kDigits = 32;
    std::array<char, kDigits> text{};
    std::snprintf(text.data(), text.size(), "%.2f", value);
    std::string number = text.data();
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    return number;
}

std::string seconds_shown(double value) {
    return number_shown(value) + " s";
}

std::string seconds_shown(std::chrono::milliseconds time) {
    return seconds_shown(std::chrono::duration<double>(time).count());
}
