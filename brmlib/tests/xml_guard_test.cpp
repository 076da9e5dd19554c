// The check that outside XML text passes before TinyXML parses it: the
// nodes it counts are the nodes TinyXML builds from the same text.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "xml_guard.h"

namespace {

using Brm::Archive::XmlLimits;
using Brm::Archive::XmlTextIsAcceptable;

// Every node under the document, attributes included.
unsigned int NodesBuiltUnder(const TiXmlNode* parent) {
  unsigned int nodes = 0;
  for (const TiXmlNode* child = parent->FirstChild(); child; child = child->NextSibling()) {
    ++nodes;
    if (const TiXmlElement* element = child->ToElement()) {
      for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) ++nodes;
    }
    nodes += NodesBuiltUnder(child);
  }
  return nodes;
}

bool Acceptable(const std::string& text, unsigned int nodes) {
  return XmlTextIsAcceptable(text.data(), text.size(), XmlLimits{64, 64, nodes});
}

TEST(XmlGuard, CountsEveryNodeTheParserBuilds) {
  const struct {
    const char* what;
    std::string text;
    unsigned int nodes;
  } cases[] = {
      {"an element", "<a/>", 1},
      {"an element and an attribute", "<a b=\"1\"/>", 2},
      {"a run of text", "<a>text</a>", 2},
      {"text with an entity and UTF-8", "<a>x &amp; caf\xC3\xA9</a>", 2},
      {"white space alone makes no node", "<a> \r\n\t <b/> </a>", 2},
      {"a comment", "<a><!-- c --></a>", 2},
      {"an empty comment", "<a><!----></a>", 2},
      {"text split by a comment", "<a>x<!---->y</a>", 4},
      {"text split by elements", "<a>x<b/>y<c></c>z</a>", 6},
      {"comments around the element", "<!-- before --><a/>\n<!-- after -->", 3},
      {"an XML declaration", "<?xml version=\"1.0\"?><a/>", 2},
      {"another declaration (an unknown)", "<?style sheet?><a/>", 2},
      {"a byte-order mark makes no node", "\xEF\xBB\xBF<a/>", 1},
      {"text and comments beside attributes", "<a b=\"1\" c=\"2\">x<!---->y<d e=\"3\"/>z<!---->w</a>", 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TiXmlDocument document;
    document.Parse(c.text.c_str());
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    EXPECT_EQ(c.nodes, NodesBuiltUnder(&document));
    EXPECT_TRUE(Acceptable(c.text, c.nodes)) << "at the cap";
    EXPECT_FALSE(Acceptable(c.text, c.nodes - 1)) << "one over";
  }
}

// Unknowns and CDATA are nodes too, but nothing the archive reads holds
// them: they are refused whatever the cap.
TEST(XmlGuard, RefusesUnknownsAndCdata) {
  for (const char* text : {"<!DOCTYPE a><a/>", "<a><!x></a>", "<a><![CDATA[x]]></a>", "<a><?pi?></a>"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Acceptable(text, 1000));
  }
}

}  // namespace
