// XmlText.cpp — pugixml loading with readable error positions.
#include "XmlText.h"

namespace GameCore::Detail {

// Counts bytes, not characters, so a multi-byte UTF-8 letter advances the column more than once.
// In "a\nb", offset 2 gives {2, 1}; an offset past the end stops at the text's end.
std::pair<int, int> LineColumn(std::string_view text, ptrdiff_t offset) {
    int line = 1, col = 1;
    for (ptrdiff_t i = 0; i < offset && i < static_cast<ptrdiff_t>(text.size()); ++i) {
        if (text[static_cast<size_t>(i)] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

void LoadXml(pugi::xml_document& doc, std::string_view text, std::string_view fileName) {
    // The explicit size means text needs no terminating null, and load_buffer copies it, so doc
    // may outlive it.
    pugi::xml_parse_result r =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        auto [line, col] = LineColumn(text, r.offset);
        throw DataError(std::string(fileName) + ": malformed XML at line " + std::to_string(line) +
                        ", column " + std::to_string(col) + ": " + r.description());
    }
}

std::string ElementText(const pugi::xml_node& element) {
    std::string s;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        // Only direct children count: "1<b>2</b>3" gives "13", and an element without text gives
        // an empty string.
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) s += c.value();
    }
    return s;
}

bool HasChildElement(const pugi::xml_node& element) {
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        // Text and CDATA children don't count.
        if (c.type() == pugi::node_element) return true;
    }
    return false;
}

}  // namespace GameCore::Detail
