#include "input/xml_reader.h"

#include <cstdint>

namespace {

bool name_start(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || u >= 0x80;
}

bool name_char(char c) {
    return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Whether XML 1.0 allows the character `code` in a document.
bool xml_char(std::uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

class Reader {
public:
    explicit Reader(const std::string& document) : doc_(document) {}

    XmlElement document() {
        if (doc_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
        if (doc_.compare(pos_, 5, "<?xml") == 0) skip_past("?>", "the XML declaration");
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

    [[noreturn]] void fail(const std::string& why) const {
        std::size_t line = 1;
        for (std::size_t i = 0; i < pos_ && i < doc_.size(); ++i) line += doc_[i] == '\n' ? 1 : 0;
        throw XmlError("line " + std::to_string(line) + ": " + why);
    }

    [[nodiscard]] bool at(const char* text) const {
        return doc_.compare(pos_, std::char_traits<char>::length(text), text) == 0;
    }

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
        if (end == std::string::npos || end - pos_ > 12) fail("an '&' that begins no reference");
        const std::string ref = doc_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        if (ref == "lt") return out.push_back('<');
        if (ref == "gt") return out.push_back('>');
        if (ref == "amp") return out.push_back('&');
        if (ref == "quot") return out.push_back('"');
        if (ref == "apos") return out.push_back('\'');
        if (ref.size() < 2 || ref[0] != '#') fail("the entity &" + ref + "; which XML does not define");
        const bool hex = ref[1] == 'x';
        const std::string digits = ref.substr(hex ? 2 : 1);
        if (digits.empty()) fail("an empty character reference");
        std::uint32_t code = 0;
        for (const char c : digits) {
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<std::uint32_t>(c - '0');
            } else if (hex && c >= 'a' && c <= 'f') {
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (hex && c >= 'A' && c <= 'F') {
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                fail("the character reference &" + ref + "; is not a number");
            }
            code = code * (hex ? 16 : 10) + digit;
            if (code > 0x10FFFF) fail("the character reference &" + ref + "; is past Unicode");
        }
        if (!xml_char(code)) fail("the character reference &" + ref + "; names a character XML does not allow");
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
            if (e.attribute(key) != nullptr) fail("the attribute " + key + " is given twice");
            e.attributes.emplace_back(std::move(key), std::move(value));
        }
    }

    XmlElement element(std::size_t depth) {
        if (depth > kXmlDepthCap) fail("elements nested past " + std::to_string(kXmlDepthCap) + " deep");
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
                if (static_cast<unsigned char>(c) < 0x20 && !space(c)) fail("a control character in the text");
                e.text += c;
                ++pos_;
            } else if (at("</")) {
                pos_ += 2;
                if (name() != e.name) fail("</...> does not close <" + e.name + ">");
                skip_space();
                if (!at(">")) fail("'>' was expected closing " + e.name);
                ++pos_;
                return e;
            } else if (at("<![CDATA[")) {
                pos_ += 9;
                const std::size_t end = doc_.find("]]>", pos_);
                if (end == std::string::npos) fail("a CDATA section is not closed");
                for (std::size_t i = pos_; i < end; ++i)
                    if (doc_[i] != '\r') e.text += doc_[i];
                pos_ = end + 3;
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
