#include "html_open_elements.h"

#include <utility>

namespace invitation_html {

// Of the HTML elements, only a form's list and a template are taken as
// special: any other HTML element inside a dropped one stands inside one of
// them or inside a drawing's or formula's integration point, which is.
Node HtmlNode(const std::wstring& name) {
  Node node;
  node.name = name;
  node.special = name == L"select" || name == L"template";
  return node;
}

Node ForeignNode(const Tag& tag, Node::Space space) {
  Node node;
  node.name = tag.name;
  node.space = space;
  if (space == Node::Space::kSvg) {
    node.htmlPoint = node.special =
        tag.name == L"foreignobject" || tag.name == L"desc" || tag.name == L"title";
  } else {
    node.mathText = tag.name == L"mi" || tag.name == L"mo" || tag.name == L"mn" || tag.name == L"ms" ||
                    tag.name == L"mtext";
    node.special = node.mathText || tag.name == L"annotation-xml";
    if (tag.name == L"annotation-xml") {
      for (const Attribute& attribute : tag.attributes) {
        const std::wstring encoding = Lower(attribute.value);
        if (attribute.name == L"encoding" &&
            (encoding == L"text/html" || encoding == L"application/xhtml+xml"))
          node.htmlPoint = true;
      }
    }
  }
  return node;
}

Node RootNode(const Tag& tag) {
  if (tag.name == L"svg") return ForeignNode(tag, Node::Space::kSvg);
  if (tag.name == L"math") return ForeignNode(tag, Node::Space::kMath);
  return HtmlNode(tag.name);
}

// Whether a start tag at `current`, an element of a drawing or formula,
// is read as HTML.
bool ReadsStartTagAsHtml(const Node& current, const Tag& tag) {
  if (current.space == Node::Space::kHtml || current.htmlPoint) return true;
  if (current.mathText) return tag.name != L"mglyph" && tag.name != L"malignmark";
  return current.name == L"annotation-xml" && tag.name == L"svg";
}

void COpenInside::Push(Node node) {
  const size_t index = nodes_.size();
  byName_[node.name].push_back(index);
  if (node.space == Node::Space::kHtml) {
    htmlByName_[node.name].push_back(index);
    html_.push_back(index);
  }
  if (node.special) special_.push_back(index);
  nodes_.push_back(std::move(node));
}

void COpenInside::Pop() {
  const Node& node = nodes_.back();
  byName_[node.name].pop_back();
  if (node.space == Node::Space::kHtml) {
    htmlByName_[node.name].pop_back();
    html_.pop_back();
  }
  if (node.special) special_.pop_back();
  nodes_.pop_back();
}

void COpenInside::PopTo(size_t index) {
  while (nodes_.size() > index) Pop();
}

size_t COpenInside::Last(const std::map<std::wstring, std::vector<size_t>>& indexes,
                         const std::wstring& name) {
  const auto found = indexes.find(name);
  return found == indexes.end() || found->second.empty() ? kNone : found->second.back();
}

size_t COpenInside::Innermost(const std::wstring& name) const {
  return Last(byName_, name);
}

size_t COpenInside::InnermostHtml(const std::wstring& name) const {
  return Last(htmlByName_, name);
}

}  // namespace invitation_html
