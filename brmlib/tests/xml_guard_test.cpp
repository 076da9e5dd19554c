// The check that outside XML text passes before TinyXML parses it: the
// nodes it counts are the nodes TinyXML builds from the same text.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "xml_guard.h"

namespace {

using Brm::Archive::XmlLimits;
using Brm::Archive::XmlTextIsAcceptable;

// What TinyXML built under `parent`: every node, attributes included, the
// deepest nesting of elements and the most attributes on one element.
struct Built {
  unsigned int nodes = 0;
  unsigned int depth = 0;
  unsigned int attributes = 0;
};

void Measure(const TiXmlNode* parent, unsigned int depth, Built& built) {
  for (const TiXmlNode* child = parent->FirstChild(); child; child = child->NextSibling()) {
    ++built.nodes;
    unsigned int childDepth = depth;
    if (const TiXmlElement* element = child->ToElement()) {
      childDepth = depth + 1;
      if (childDepth > built.depth) built.depth = childDepth;
      unsigned int attributes = 0;
      for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) ++attributes;
      built.nodes += attributes;
      if (attributes > built.attributes) built.attributes = attributes;
    }
    Measure(child, childDepth, built);
  }
}

unsigned int NodesBuiltUnder(const TiXmlNode* parent) {
  Built built;
  Measure(parent, 0, built);
  return built.nodes;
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
      {"UTF-8 read as UTF-8", "\xEF\xBB\xBF<a b=\"\xF0\x9F\x98\x80\">caf\xC3\xA9 \xE2\x82\xAC</a>", 3},
      {"another encoding read byte by byte",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xE9\">caf\xE9 x\xF0\"</a>", 4},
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

// Two ways TinyXML reads past a quote or "<" in text or a value, so that what
// the guard saw as text or a comment becomes attributes and elements. Read as
// UTF-8 (after a byte-order mark, or a declaration that names UTF-8 or no
// encoding) it takes a byte from 0xC2 up with the next one to three bytes,
// whatever they are. In any encoding "&#" runs to the first ";" when the
// bytes just before it are hex digits after an "x" (decimal ones after a "#").
TEST(XmlGuard, NeverAcceptsLessThanTheParserBuilds) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"a value runs on into attributes", "\xEF\xBB\xBF<a b=\"\xF0\xC3\">\" c=\"1\" d=\"2\" e=\"3\"></a>"},
      {"text runs on into elements", "<?xml version=\"1.0\"?><a>\xE0<!--<b><c/><c/></b>--></a>"},
      {"a comment hides nesting",
       "<?xml version='1.0' encoding='utf-8'?><a>\xF0<!--<b><b><b>x</b></b></b>--></a>"},
      {"a reference runs on into elements", "<a>&#x<!--x;<b><b><b/></b></b>--></a>"},
      {"a reference runs on into attributes", "<a b=\"&#x\">'x;\" c=\"1\" d=\"2\"></a>"},
      {"a decimal reference runs on", "<a>&#<!--#;<b/><b/><b/>--></a>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = c.text;
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    Built built;
    Measure(&document, 0, built);
    const XmlLimits below[] = {
        {64, 64, built.nodes - 1}, {built.depth - 1, 64, 1000}, {64, built.attributes - 1, 1000}};
    for (const XmlLimits& limits : below) {
      EXPECT_FALSE(XmlTextIsAcceptable(text.data(), text.size(), limits))
          << "TinyXML built " << built.nodes << " nodes, " << built.depth << " deep, " << built.attributes
          << " attributes on one element";
    }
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
