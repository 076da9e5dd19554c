// The parts of an add-in's customUI XML that the host acts on: the onLoad
// and loadImage callbacks of the root and, for every element that carries
// an "id" (tabs, groups, buttons and the other controls), its callback names
// and its static visible/enabled/label/image values. Elements named by "idMso" are the host's own
// and are left out. Nothing here needs windows.h.
#pragma once

#include <string>
#include <vector>

struct RibbonControlXml {
  std::string id;
  std::string element;  // "button", "group", "tab", ...
  std::string getVisible, getImage, getEnabled, getLabel, onAction;
  std::string image;    // the static image id, handed to the root's loadImage
  bool visible = true;  // the static "visible" attribute, used when getVisible is absent
  bool enabled = true;
  std::string label;
};

struct RibbonXml {
  std::string onLoad;
  std::string loadImage;                   // the root's callback for the controls' "image" ids
  std::vector<RibbonControlXml> controls;  // in document order
};

// Parses `xml` (UTF-8). False with `error` set when the text is not
// well-formed XML or its root element is not "customUI".
bool ParseRibbonXml(const std::string& xml, RibbonXml* ribbon, std::string* error);
