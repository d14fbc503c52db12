// Text as the XML files that make_problem writes hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The length of the UTF-8 sequence that starts at `i` and the code point it holds, or 0 where none does:
// overlong forms, surrogates and anything past U+10FFFF are no UTF-8.
std::size_t utf8_sequence(const std::string& text, std::size_t i, std::uint32_t& code);

// Why XML 1.0 cannot hold `text` ("byte 0x01 at offset 12", "bytes that are not UTF-8 at offset 3"), or empty
// where it can: no character reference brings back a control character but tab, line feed and carriage return.
std::string xml_unfit(const std::string& text);

// `text` as the character data of an element or an attribute, or as HTML: & < > " ' escaped, and a carriage
// return as &#13;, since a reader turns a literal one (and \r\n) into a line feed. For text xml_unfit() takes.
std::string xml_escaped(const std::string& text);
