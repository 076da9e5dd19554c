/*
 * Reads the test's address book from JSON and decides which entries a typed name matches.
 * ParseDirectory checks the whole array and hands over the entries together or not at all;
 * MatchesAnr then tests one entry at a time. Both rest on small text helpers that fold ASCII
 * letters alone, leaving the other bytes of UTF-8 text untouched.
 */
#include "mapi_directory.h"

#include <json/reader.h>
#include <json/value.h>

#include <memory>

namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

bool TextMember(const Json::Value& object, const char* name, std::string* value) {
  const Json::Value& member = object[name];
  // A missing or null member counts as success and leaves the target alone, so an entry without
  // addressType keeps its default "EX". A value of another type is an error.
  if (member.isNull()) return true;
  if (!member.isString()) return false;
  *value = member.asString();
  return true;
}

}  // namespace

bool ParseDirectory(const std::string& json, std::vector<DirectoryEntry>* entries, std::string* error) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string parseError;
  if (!reader->parse(json.data(), json.data() + json.size(), &root, &parseError)) {
    *error = "the directory is not JSON: " + parseError;
    return false;
  }
  if (!root.isArray()) {
    *error = "the directory is not an array";
    return false;
  }
  // Entries gather here first, so a failure halfway leaves the caller's list unchanged.
  std::vector<DirectoryEntry> parsed;
  for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
    const Json::Value& item = root[i];
    DirectoryEntry entry;
    const std::string where = "directory entry " + std::to_string(i + 1);
    // The object check must come first, because looking up a member by name is valid on an object,
    // not on a text or number. Messages count entries from 1.
    if (!item.isObject() || !TextMember(item, "displayName", &entry.displayName) ||
        !TextMember(item, "emailAddress", &entry.emailAddress) ||
        !TextMember(item, "addressType", &entry.addressType) ||
        !TextMember(item, "smtpAddress", &entry.smtpAddress)) {
      *error = where + " is malformed";
      return false;
    }
    if (entry.displayName.empty()) {
      *error = where + " has no displayName";
      return false;
    }
    const Json::Value& proxies = item["proxyAddresses"];
    if (!proxies.isNull()) {
      if (!proxies.isArray()) {
        *error = where + ": proxyAddresses is not an array";
        return false;
      }
      for (const Json::Value& proxy : proxies) {
        if (!proxy.isString()) {
          *error = where + ": a proxy address is not a text";
          return false;
        }
        entry.proxyAddresses.push_back(proxy.asString());
      }
    }
    parsed.push_back(entry);
  }
  *entries = std::move(parsed);
  return true;
}

bool MatchesAnr(const DirectoryEntry& entry, const std::string& text) {
  // An empty text is a prefix of everything and would otherwise match every entry.
  if (text.empty()) return false;
  const std::string& name = entry.displayName;
  for (size_t word = 0; word < name.size(); ++word) {
    // A word starts at the beginning or after a space. For "Ann Lee", the text "le" matches at
    // index 4, while "ee" does not match, since index 5 follows an "L".
    if ((word == 0 || name[word - 1] == ' ') && StartsWithNoCase(name.substr(word), text)) return true;
  }
  if (!entry.smtpAddress.empty() && StartsWithNoCase(entry.smtpAddress, text)) return true;
  if (!entry.emailAddress.empty() && EqualsNoCase(entry.emailAddress, text)) return true;
  for (const std::string& proxy : entry.proxyAddresses) {
    const size_t colon = proxy.find(':');
    if (EqualsNoCase(proxy, text) ||
        (colon != std::string::npos && EqualsNoCase(proxy.substr(colon + 1), text)))
      return true;
  }
  return false;
}
