// XML documents on pugixml: reading a downloaded text, and the element queries the game uses.
#pragma once
#include <pugixml.hpp>

#include <string>
#include <vector>

using XmlDocument = pugi::xml_document;

// Parses `text` into `doc`; on failure returns false with the reason in `error`.
bool parseXml(XmlDocument& doc, const std::string& text, std::string& error);
// The inner texts of the first `max` elements named `tag`, in document order.
std::vector<std::string> xmlTextsByTag(const XmlDocument& doc, const std::string& tag, size_t max);
