#include "input/xml_reader.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "common/text.h"
#include "input/yaml_scalar.h"

namespace {

// UTF-8's shape: the first code point each byte count cannot hold, the lead
// byte of a 2-, 3- and 4-byte sequence, and the 6 bits a continuation byte carries.
constexpr std::uint32_t kOneByteEnd = 0x80;
constexpr std::uint32_t kTwoByteEnd = 0x800;
constexpr std::uint32_t kThreeByteEnd = 0x10000;
constexpr std::uint32_t kTwoByteLead = 0xC0;
constexpr std::uint32_t kThreeByteLead = 0xE0;
constexpr std::uint32_t kFourByteLead = 0xF0;
constexpr std::uint32_t kContinuation = 0x80;
constexpr unsigned kContinuationBits = 6;
constexpr std::uint32_t kContinuationMask = 0x3F;

// The ranges of code points XML 1.0 allows, past tab, line feed and carriage return.
constexpr std::uint32_t kBeforeSurrogates = 0xD7FF;
constexpr std::uint32_t kAfterSurrogates = 0xE000;
constexpr std::uint32_t kLastBmpAllowed = 0xFFFD;  // U+FFFE and U+FFFF are not characters
constexpr std::uint32_t kFirstSupplementary = 0x10000;
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

// The farthest ';' may be from '&': "&#x10FFFF;" and "&#1114111;" fit, with room.
constexpr std::size_t kReferenceSpan = 12;
constexpr std::uint32_t kDecimalBase = 10;
constexpr std::uint32_t kHexBase = 16;
constexpr std::uint32_t kHexLetterValue = 10;  // of 'a' and 'A'

constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";

// XML's five predefined entities.
constexpr std::array<std::pair<std::string_view, char>, 5> kEntities{{
    {"lt", '<'},
    {"gt", '>'},
    {"amp", '&'},
    {"quot", '"'},
    {"apos", '\''},
}};

bool name_start(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || u >= kOneByteEnd;
}

bool name_char(char c) {
    return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

char continuation(std::uint32_t code, unsigned shift) {
    return static_cast<char>(kContinuation | ((code >> shift) & kContinuationMask));
}

void append_utf8(std::string& out, std::uint32_t code) {
    if (code < kOneByteEnd) {
        out += static_cast<char>(code);
    } else if (code < kTwoByteEnd) {
        out += static_cast<char>(kTwoByteLead | (code >> kContinuationBits));
        out += continuation(code, 0);
    } else if (code < kThreeByteEnd) {
        out += static_cast<char>(kThreeByteLead | (code >> (2 * kContinuationBits)));
        out += continuation(code, kContinuationBits);
        out += continuation(code, 0);
    } else {
        out += static_cast<char>(kFourByteLead | (code >> (3 * kContinuationBits)));
        out += continuation(code, 2 * kContinuationBits);
        out += continuation(code, kContinuationBits);
        out += continuation(code, 0);
    }
}

// Whether XML 1.0 allows the character `code` in a document.
bool xml_char(std::uint32_t code) {
    return code == '\t' || code == '\n' || code == '\r' || (code >= kFirstPrintable && code <= kBeforeSurrogates) ||
           (code >= kAfterSurrogates && code <= kLastBmpAllowed) ||
           (code >= kFirstSupplementary && code <= kLastCodePoint);
}

class Reader {
public:
    explicit Reader(const std::string& document) : doc_(document) {}

    XmlElement document() {
        only_xml_characters();
        if (doc_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
        if (at("<?xml")) skip_past("?>", "the XML declaration");
        misc();
        if (!at("<") || pos_ + 1 >= doc_.size() || !name_start(doc_[pos_ + 1])) fail("no root element");
        XmlElement root = element(1);
        misc();
        if (pos_ != doc_.size()) fail("content after the root element");
        return root;
    }

private:
    const std::string& doc_;
    std::size_t pos_ = 0;
    std::size_t elements_ = 0;

    // UTF-8 throughout, and no character that XML forbids, in a value, a CDATA section or anywhere.
    void only_xml_characters() const {
        std::size_t read = 0;
        const std::wstring codes = code_points(doc_, read);
        std::size_t line = 1;
        for (const wchar_t code : codes) {
            if (!xml_char(static_cast<std::uint32_t>(code))) {
                char shown_code[sizeof "U+10FFFF"];
                std::snprintf(shown_code, sizeof shown_code, "U+%04X", static_cast<unsigned>(code));
                throw XmlError("line " + std::to_string(line) + ": the character " + shown_code +
                               ", which XML does not allow");
            }
            line += code == L'\n' ? 1 : 0;
        }
        if (read != doc_.size()) throw XmlError("line " + std::to_string(line) + ": bytes that are not UTF-8");
    }

    [[noreturn]] void fail(const std::string& why) const {
        std::size_t line = 1;
        for (std::size_t i = 0; i < pos_ && i < doc_.size(); ++i) line += doc_[i] == '\n' ? 1 : 0;
        throw XmlError("line " + std::to_string(line) + ": " + why);
    }

    [[nodiscard]] bool at(std::string_view text) const { return doc_.compare(pos_, text.size(), text) == 0; }

    void skip_space() {
        while (pos_ < doc_.size() && space(doc_[pos_])) ++pos_;
    }

    void skip_past(const std::string& end, const char* what) {
        const std::size_t found = doc_.find(end, pos_);
        if (found == std::string::npos) fail(std::string(what) + " is not closed");
        pos_ = found + end.size();
    }

    // Comments, processing instructions and white space, between the top-level parts.
    void misc() {
        for (;;) {
            skip_space();
            if (at("<!--")) {
                comment();
            } else if (at("<?")) {
                skip_past("?>", "a processing instruction");
            } else if (at("<!DOCTYPE")) {
                fail("a document type declaration, which this reader refuses (it may declare entities)");
            } else {
                return;
            }
        }
    }

    void comment() {
        pos_ += 4;
        const std::size_t end = doc_.find("--", pos_);
        if (end == std::string::npos) fail("a comment is not closed");
        if (doc_.compare(end, 3, "-->") != 0) fail("\"--\" inside a comment");
        pos_ = end + 3;
    }

    std::string name() {
        if (pos_ >= doc_.size() || !name_start(doc_[pos_])) fail("a name was expected");
        const std::size_t start = pos_;
        while (pos_ < doc_.size() && name_char(doc_[pos_])) ++pos_;
        return doc_.substr(start, pos_ - start);
    }

    // A reference after '&', appended to `out`.
    void reference(std::string& out) {
        const std::size_t end = doc_.find(';', pos_);
        if (end == std::string::npos || end - pos_ > kReferenceSpan) fail("an '&' that begins no reference");
        const std::string ref = doc_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        for (const auto& [entity, character] : kEntities) {
            if (ref == entity) {
                out += character;
                return;
            }
        }
        if (ref.size() < 2 || ref[0] != '#') fail("the entity &" + shown(ref) + "; which XML does not define");
        const bool hex = ref[1] == 'x';
        const std::string digits = ref.substr(hex ? 2 : 1);
        if (digits.empty()) fail("an empty character reference");
        std::uint32_t code = 0;
        for (const char c : digits) {
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<std::uint32_t>(c - '0');
            } else if (hex && c >= 'a' && c <= 'f') {
                digit = static_cast<std::uint32_t>(c - 'a' + kHexLetterValue);
            } else if (hex && c >= 'A' && c <= 'F') {
                digit = static_cast<std::uint32_t>(c - 'A' + kHexLetterValue);
            } else {
                fail("the character reference &" + shown(ref) + "; is not a number");
            }
            code = code * (hex ? kHexBase : kDecimalBase) + digit;
            if (code > kLastCodePoint) fail("the character reference &" + shown(ref) + "; is past Unicode");
        }
        if (!xml_char(code)) fail("the character reference &" + shown(ref) + "; names a character XML does not allow");
        append_utf8(out, code);
    }

    void attributes(XmlElement& e) {
        for (;;) {
            const std::size_t before = pos_;
            skip_space();
            if (at(">") || at("/>")) return;
            if (pos_ == before) fail("white space was expected between attributes");
            std::string key = name();
            skip_space();
            if (!at("=")) fail("'=' was expected after the attribute " + key);
            ++pos_;
            skip_space();
            if (!at("\"") && !at("'")) fail("the value of " + key + " is not quoted");
            std::string value = attribute_value(key);
            if (e.attributes.size() >= kXmlAttributesCap)
                fail("<" + e.name + "> has more than " + std::to_string(kXmlAttributesCap) + " attributes");
            if (e.attribute(key) != nullptr) fail("the attribute " + key + " is given twice");
            e.attributes.emplace_back(std::move(key), std::move(value));
        }
    }

    // A quoted attribute value, normalised and with references resolved; `pos_` is at the quote.
    std::string attribute_value(const std::string& key) {
        const char quote = doc_[pos_++];
        std::string value;
        while (pos_ < doc_.size() && doc_[pos_] != quote) {
            const char c = doc_[pos_];
            if (c == '<') fail("'<' in the value of " + key);
            if (c == '&') {
                reference(value);
                continue;
            }
            // As XML normalises attribute values.
            value += space(c) ? ' ' : c;
            ++pos_;
        }
        if (pos_ >= doc_.size()) fail("the value of " + key + " is not closed");
        ++pos_;
        return value;
    }

    // The end tag "</name>" that must close the element `name`.
    void close_tag(const std::string& element_name) {
        pos_ += 2;
        if (name() != element_name) fail("</...> does not close <" + element_name + ">");
        skip_space();
        if (!at(">")) fail("'>' was expected closing " + element_name);
        ++pos_;
    }

    // A CDATA section, appended to `out` as it stands but for carriage returns.
    void cdata(std::string& out) {
        pos_ += kCdataOpen.size();
        const std::size_t end = doc_.find(kCdataClose, pos_);
        if (end == std::string::npos) fail("a CDATA section is not closed");
        for (std::size_t i = pos_; i < end; ++i)
            if (doc_[i] != '\r') out += doc_[i];
        pos_ = end + kCdataClose.size();
    }

    XmlElement element(std::size_t depth) {
        if (depth > kXmlDepthCap) fail("elements nested past " + std::to_string(kXmlDepthCap) + " deep");
        if (++elements_ > kXmlElementsCap) fail("more than " + std::to_string(kXmlElementsCap) + " elements");
        ++pos_;  // '<'
        XmlElement e;
        e.name = name();
        attributes(e);
        if (at("/>")) {
            pos_ += 2;
            return e;
        }
        ++pos_;  // '>'
        for (;;) {
            if (pos_ >= doc_.size()) fail("<" + e.name + "> is not closed");
            const char c = doc_[pos_];
            if (c == '&') {
                reference(e.text);
            } else if (c == '\r') {
                // XML reads a line end "\r\n" or "\r" as "\n"; "&#13;" keeps a carriage return.
                e.text += '\n';
                pos_ += doc_.compare(pos_, 2, "\r\n") == 0 ? 2 : 1;
            } else if (c != '<') {
                if (static_cast<unsigned char>(c) < kFirstPrintable && !space(c))
                    fail("a control character in the text");
                e.text += c;
                ++pos_;
            } else if (at("</")) {
                close_tag(e.name);
                return e;
            } else if (at(kCdataOpen)) {
                cdata(e.text);
            } else if (at("<!--")) {
                comment();
            } else if (at("<?")) {
                skip_past("?>", "a processing instruction");
            } else if (at("<!")) {
                fail("a declaration inside <" + e.name + ">");
            } else {
                e.children.push_back(element(depth + 1));
            }
        }
    }
};

}  // namespace

const std::string* XmlElement::attribute(const std::string& key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return &v;
    return nullptr;
}

const XmlElement* XmlElement::child(const std::string& child_name) const {
    for (const XmlElement& c : children)
        if (c.name == child_name) return &c;
    return nullptr;
}

std::vector<const XmlElement*> XmlElement::children_named(const std::string& child_name) const {
    std::vector<const XmlElement*> found;
    for (const XmlElement& c : children)
        if (c.name == child_name) found.push_back(&c);
    return found;
}

XmlElement read_xml(const std::string& document) {
    return Reader(document).document();
}
