// The pictures that the layouts and the product's code ask the resource
// module for, against the built koprc.dll: each one is there, and each is
// defined once by the resource scripts. A missing picture fails at run time
// only as a control drawn without it, and of two definitions of one name
// the resource compiler keeps the last with a mere warning in the build's
// output, so only this check stops either.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "test_support/files.h"

namespace {

namespace fs = std::filesystem;

// A picture as it is asked for: its resource name and type, upper case
// (resource names are found regardless of case).
using PictureKey = std::pair<std::wstring, std::wstring>;

std::wstring Upper(std::wstring text) {
  for (wchar_t& ch : text) ch = static_cast<wchar_t>(std::towupper(ch));
  return text;
}

std::wstring Widen(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

std::wstring SourceRoot() {
  return test_support::ProgramFolder() + L"\\" + Widen(KOPRC_SOURCE_ROOT_FROM_PROGRAMS);
}

HMODULE LoadKoprc() {
  return ::LoadLibraryExW((test_support::ProgramFolder() + L"\\koprc.dll").c_str(), nullptr,
                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

std::string ResourceBytes(HMODULE module, const std::wstring& name, const std::wstring& type) {
  HRSRC found = ::FindResourceW(module, name.c_str(), type.c_str());
  if (found == nullptr) return std::string();
  HGLOBAL loaded = ::LoadResource(module, found);
  const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (data == nullptr) return std::string();
  return std::string(static_cast<const char*>(data), ::SizeofResource(module, found));
}

bool IsResourceName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char ch) {
    return std::isalnum(ch) || ch == '_' || ch == '.' || ch == '-';
  });
}

// Where a picture is asked for, for the failure's message.
using Askers = std::map<PictureKey, std::set<std::string>>;

// Every image description "res='NAME' ... restype='TYPE'" of `text`. A
// description ends at a quote of its attribute, written as `"`, `\"` in
// code or `&quot;` in a layout's default attribute lists.
void CollectDescriptions(const std::string& text, const std::string& where, Askers& askers) {
  auto boundary = [&text](std::size_t at) { return text[at] == '"' || text.compare(at, 6, "&quot;") == 0; };
  for (std::size_t at = text.find("res='"); at != std::string::npos; at = text.find("res='", at + 1)) {
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
    std::size_t begin = at, end = at;
    while (begin > 0 && !boundary(begin - 1)) --begin;
    while (end < text.size() && !boundary(end)) ++end;
    const std::string description = text.substr(begin, end - begin);
    const std::size_t nameAt = at + 5;
    const std::string name = text.substr(nameAt, text.find('\'', nameAt) - nameAt);
    // Code that looks for descriptions (the toolkit's markup text) names none.
    if (!IsResourceName(name)) continue;
    const std::size_t typeAt = description.find("restype='");
    EXPECT_NE(typeAt, std::string::npos) << where << ": \"" << description << "\" names no resource type";
    if (typeAt == std::string::npos) continue;
    const std::string type = description.substr(typeAt + 9, description.find('\'', typeAt + 9) - typeAt - 9);
    askers[{Upper(Widen(name)), Upper(Widen(type))}].insert(where);
  }
}

// Skin pictures that the code loads by name (a string literal naming a PNG
// or GIF file): they are of the skin pictures' type.
void CollectNamedPictures(const std::string& text, const std::string& where, Askers& askers) {
  for (std::size_t at = text.find("L\""); at != std::string::npos; at = text.find("L\"", at + 1)) {
    const std::size_t end = text.find('"', at + 2);
    if (end == std::string::npos) break;
    const std::string literal = text.substr(at + 2, end - at - 2);
    std::string folded(literal);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char ch) { return std::tolower(ch); });
    const bool picture = folded.size() > 4 && (folded.rfind(".png") == folded.size() - 4 ||
                                               folded.rfind(".gif") == folded.size() - 4);
    if (picture && IsResourceName(literal)) askers[{Upper(Widen(literal)), L"KPIMGRES"}].insert(where);
  }
}

bool IsCode(const fs::path& path) {
  const std::wstring extension = path.extension().wstring();
  return extension == L".cpp" || extension == L".h";
}

// The product's own code: every module's sources but their tests.
Askers PicturesOfTheCode() {
  Askers askers;
  for (const wchar_t* module : {L"addinstarter", L"brmlib", L"duilib", L"foundation", L"framework",
                                L"mailaddin", L"meetplanner", L"shared"}) {
    const fs::path top = fs::path(SourceRoot()) / module;
    EXPECT_TRUE(fs::is_directory(top)) << top.string();
    if (!fs::is_directory(top)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
      const std::wstring path = entry.path().generic_wstring();
      if (!entry.is_regular_file() || !IsCode(entry.path()) || path.find(L"/tests/") != std::wstring::npos)
        continue;
      const std::string text = test_support::ReadBytes(entry.path().wstring());
      const std::string where = fs::relative(entry.path(), SourceRoot()).generic_string();
      CollectDescriptions(text, where, askers);
      CollectNamedPictures(text, where, askers);
    }
  }
  return askers;
}

BOOL CALLBACK CollectLayout(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  reinterpret_cast<std::vector<std::wstring>*>(param)->push_back(
      IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : std::wstring(name));
  return TRUE;
}

// The layouts as they ship: the XML resources of the built module.
Askers PicturesOfTheLayouts(HMODULE module) {
  std::vector<std::wstring> layouts;
  ::EnumResourceNamesW(module, L"XML", CollectLayout, reinterpret_cast<LONG_PTR>(&layouts));
  EXPECT_FALSE(layouts.empty());
  Askers askers;
  for (const std::wstring& layout : layouts) {
    const std::string where = "layout " + std::string(layout.begin(), layout.end());
    CollectDescriptions(ResourceBytes(module, layout, L"XML"), where, askers);
  }
  return askers;
}

// A resource that a script of koprc defines from a file.
struct Definition {
  PictureKey key;
  std::wstring file;  // as the script names it, relative to the scripts
  std::string where;  // script and line
};

// The file resources of every script of koprc: lines "NAME TYPE "file"".
std::vector<Definition> FileDefinitions() {
  std::vector<Definition> definitions;
  const fs::path scripts = fs::path(SourceRoot()) / L"koprc" / L"src";
  for (const fs::directory_entry& entry : fs::directory_iterator(scripts)) {
    if (entry.path().extension() != L".rc") continue;
    const std::string text = test_support::ReadBytes(entry.path().wstring());
    std::size_t line = 0;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      const std::string row = text.substr(at, end - at);
      at = end + 1;
      ++line;
      char name[128] = {}, type[64] = {}, file[260] = {};
      int used = 0;
      if (std::sscanf(row.c_str(), " %127s %63s \"%259[^\"]\"%n", name, type, file, &used) != 3 ||
          !IsResourceName(name) || !IsResourceName(type) ||
          row.find_first_not_of(" \t\r", used) != std::string::npos)
        continue;
      definitions.push_back({{Upper(Widen(name)), Upper(Widen(type))},
                             Widen(file),
                             entry.path().filename().string() + ":" + std::to_string(line)});
    }
  }
  return definitions;
}

std::string Narrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

// Named in code that no window reaches: the shadow mix-in's default
// picture, which its one user (the search results) replaces with its own.
const PictureKey kUnreached[] = {{L"CHAT_USERWND_BK.PNG", L"KPIMGRES"}};

TEST(KoprcPictures, EveryPictureTheLayoutsAndTheCodeAskForIsInTheModule) {
  const HMODULE module = LoadKoprc();
  ASSERT_NE(module, nullptr);
  Askers askers = PicturesOfTheLayouts(module);
  for (const auto& [key, where] : PicturesOfTheCode()) askers[key].insert(where.begin(), where.end());
  for (const PictureKey& key : kUnreached) askers.erase(key);
  // A scan that found next to nothing would check nothing.
  EXPECT_GT(askers.size(), 10u);
  for (const auto& [key, where] : askers) {
    if (ResourceBytes(module, key.first, key.second).empty()) {
      std::string places;
      for (const std::string& place : where) places += " " + place;
      ADD_FAILURE() << Narrow(key.first) << " (" << Narrow(key.second)
                    << ") is not in koprc.dll; asked for by" << places;
    }
  }
  ::FreeLibrary(module);
}

TEST(KoprcPictures, EachResourceIsDefinedOnceAndShipsAsItsFile) {
  const std::vector<Definition> definitions = FileDefinitions();
  ASSERT_GT(definitions.size(), 10u);
  std::map<PictureKey, std::vector<std::string>> places;
  for (const Definition& definition : definitions) places[definition.key].push_back(definition.where);
  for (const auto& [key, where] : places) {
    std::string list;
    for (const std::string& place : where) list += " " + place;
    EXPECT_EQ(where.size(), 1u) << Narrow(key.first) << " (" << Narrow(key.second) << ") is defined" << list;
  }

  const HMODULE module = LoadKoprc();
  ASSERT_NE(module, nullptr);
  const fs::path scripts = fs::path(SourceRoot()) / L"koprc" / L"src";
  for (const Definition& definition : definitions) {
    // Numbered resources are found by their number.
    std::wstring name = definition.key.first;
    std::wstring type = definition.key.second;
    if (type == L"ICON" || type == L"BITMAP") continue;  // stored converted, not as their files
    LPCWSTR lookup = name.c_str();
    if (!name.empty() && std::iswdigit(name[0])) lookup = MAKEINTRESOURCEW(std::stoi(name));
    HRSRC found = ::FindResourceW(module, lookup, type.c_str());
    ASSERT_NE(found, nullptr) << definition.where;
    const std::string shipped(static_cast<const char*>(::LockResource(::LoadResource(module, found))),
                              ::SizeofResource(module, found));
    EXPECT_TRUE(shipped == test_support::ReadBytes((scripts / definition.file).wstring()))
        << definition.where << ": " << Narrow(name) << " ships with other bytes than its file";
  }
  ::FreeLibrary(module);
}

}  // namespace
