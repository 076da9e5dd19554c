/*
 * Turns an add-in's customUI text into plain strings and flags, so nothing refers to the XML
 * document once the parse returns. ParseRibbonXml loads the text, checks the root by its local
 * name, reads the root's two callbacks and has CollectControls walk the tree below. The small
 * helpers read names and attributes and supply defaults for what is absent.
 */
#include "ribbon_xml.h"

#include <tinyxml.h>

namespace {

// An absent attribute and an empty one both come back as "", so callers cannot tell them apart.
std::string Attribute(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  return value ? value : "";
}

// The XML schema's boolean: "true"/"1" and "false"/"0"; anything else keeps
// the default.
bool BooleanAttribute(const TiXmlElement& element, const char* name, bool fallback) {
  const std::string value = Attribute(element, name);
  if (value == "true" || value == "1") return true;
  if (value == "false" || value == "0") return false;
  return fallback;
}

// The local name of an element, without a namespace prefix.
std::string LocalName(const TiXmlElement& element) {
  const std::string name = element.ValueStr();
  const size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Walks depth first and adds an element before its children, which gives document order: a group
// holding two buttons yields group, button, button.
void CollectControls(const TiXmlElement& parent, RibbonXml* ribbon) {
  for (const TiXmlElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
    const std::string id = Attribute(*child, "id");
    if (!id.empty()) {
      RibbonControlXml control;
      control.id = id;
      control.element = LocalName(*child);
      control.getVisible = Attribute(*child, "getVisible");
      control.getImage = Attribute(*child, "getImage");
      control.getEnabled = Attribute(*child, "getEnabled");
      control.getLabel = Attribute(*child, "getLabel");
      control.onAction = Attribute(*child, "onAction");
      control.image = Attribute(*child, "image");
      control.visible = BooleanAttribute(*child, "visible", true);
      control.enabled = BooleanAttribute(*child, "enabled", true);
      control.label = Attribute(*child, "label");
      ribbon->controls.push_back(std::move(control));
    }
    // Runs for elements without an id too: a tab named only by idMso adds no control, yet the
    // groups inside it are still found.
    CollectControls(*child, ribbon);
  }
}

}  // namespace

bool ParseRibbonXml(const std::string& xml, RibbonXml* ribbon, std::string* error) {
  TiXmlDocument document;
  document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) {
    *error = std::string("customUI is not well-formed: ") + document.ErrorDesc() + " (row " +
             std::to_string(document.ErrorRow()) + ")";
    return false;
  }
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr || LocalName(*root) != "customUI") {
    *error = "customUI: the root element is not customUI";
    return false;
  }
  RibbonXml parsed;
  parsed.onLoad = Attribute(*root, "onLoad");
  parsed.loadImage = Attribute(*root, "loadImage");
  CollectControls(*root, &parsed);
  *ribbon = std::move(parsed);
  return true;
}
