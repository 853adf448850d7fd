// XmlText.h — internal helpers shared by the XML readers of the data core (not installed).
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "GameCore/DataError.h"

namespace GameCore::Detail {

// Parses a whole document or throws DataError with the file name, line and column.
void LoadXml(pugi::xml_document& doc, std::string_view text, std::string_view fileName);

// The element's whole text content (all its text and CDATA children, joined).
std::string ElementText(const pugi::xml_node& element);

// True when the element holds at least one child element.
bool HasChildElement(const pugi::xml_node& element);

// Calls f(element) for every element in document order (depth first, parents before children).
template <class F>
void ForEachElement(const pugi::xml_node& root, F&& f) {
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.type() == pugi::node_element) f(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling() && node != root) node = node.parent();
        if (!node || node == root) break;
        node = node.next_sibling();
    }
}

// Line and column (1-based) of a byte offset in text.
std::pair<int, int> LineColumn(std::string_view text, ptrdiff_t offset);

}  // namespace GameCore::Detail
