// XML reading on pugixml.
#include "platform/xml.h"

// Loads text into a pugixml tree, giving the parser's reason and offset on failure, and collects
// the texts of elements with a given name by walking such a tree.
bool parseXml(XmlDocument& doc, const std::string& text, std::string& error) {
  pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
  if (!r) {
    error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
    doc.reset();
    return false;
  }
  if (!doc.document_element()) {
    error = "no root element";
    return false;
  }
  return true;
}

std::vector<std::string> xmlTextsByTag(const XmlDocument& doc, const std::string& tag, size_t max) {
  std::vector<std::string> out;
  struct Walker : pugi::xml_tree_walker {
    const std::string* tag;
    size_t max;
    std::vector<std::string>* out;
    // Returning false ends the walk: with max 2, the second match makes the size 2 and nothing
    // further is visited.
    bool for_each(pugi::xml_node& n) override {
      if (n.type() == pugi::node_element && tag->compare(n.name()) == 0) out->push_back(n.child_value());
      return out->size() < max;
    }
  } w;
  w.tag = &tag;
  w.max = max;
  w.out = &out;
  const_cast<XmlDocument&>(doc).traverse(w);
  return out;
}
