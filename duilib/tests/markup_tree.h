// Test helpers: a parsed markup tree as one comparable text,
// name[attr=value,...]"value"{children} for every element in order, and the
// parser's last error message.
#pragma once

#include <string>

#include "duilib/markup/markup.h"

namespace DuiLib {

inline std::wstring DescribeNode(CMarkupNode node) {
  std::wstring text;
  for (; node.IsValid(); node = node.GetSibling()) {
    text += node.GetName();
    text += L'[';
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
      text += std::wstring(node.GetAttributeName(i)) + L'=' + node.GetAttributeValue(i) + L',';
    }
    text += L"]\"" + std::wstring(node.GetValue()) + L'"';
    if (node.HasChildren()) text += L'{' + DescribeNode(node.GetChild()) + L'}';
  }
  return text;
}

inline std::wstring DescribeTree(CMarkup& markup) {
  return DescribeNode(markup.GetRoot());
}

inline std::wstring ErrorOf(const CMarkup& markup) {
  wchar_t message[100] = {};
  markup.GetLastErrorMessage(message, 99);
  return message;
}

}  // namespace DuiLib
