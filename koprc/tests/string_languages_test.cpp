// The texts of the resource module in every user-interface language: each
// text has its French, German, Spanish and Traditional Chinese version at
// its id plus the language's offset, and no translation lacks its base
// text. A missing translation would not fail at run time (the base text is
// shown instead), so only this check finds it.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "test_support/files.h"

namespace {

constexpr UINT kOffsets[] = {5000, 10000, 20000, 50000};
constexpr UINT kFirstOffset = 5000;

BOOL CALLBACK CollectBlock(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  if (IS_INTRESOURCE(name))
    reinterpret_cast<std::vector<UINT>*>(param)->push_back(
        static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  return TRUE;
}

// Every string of `module` by id (string tables hold blocks of 16).
std::map<UINT, std::wstring> Strings(HMODULE module) {
  std::vector<UINT> blocks;
  ::EnumResourceNamesW(module, MAKEINTRESOURCEW(6), CollectBlock, reinterpret_cast<LONG_PTR>(&blocks));
  std::map<UINT, std::wstring> strings;
  for (UINT block : blocks) {
    for (UINT id = (block - 1) * 16; id < block * 16; ++id) {
      const wchar_t* text = nullptr;
      const int length = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
      if (length > 0) strings[id] = std::wstring(text, static_cast<std::size_t>(length));
    }
  }
  return strings;
}

HMODULE LoadKoprc() {
  return ::LoadLibraryExW((test_support::ProgramFolder() + L"\\koprc.dll").c_str(), nullptr,
                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

TEST(KoprcStrings, EveryTextIsThereInEveryLanguage) {
  const HMODULE module = LoadKoprc();
  ASSERT_NE(module, nullptr);
  const std::map<UINT, std::wstring> strings = Strings(module);
  ::FreeLibrary(module);
  ASSERT_FALSE(strings.empty());

  std::size_t bases = 0;
  for (const auto& [id, text] : strings) {
    if (id >= kFirstOffset) {
      // A translation: its base text exists.
      UINT offset = 0;
      for (UINT candidate : kOffsets) {
        if (id >= candidate && (id - candidate) < kFirstOffset) offset = candidate;
      }
      EXPECT_NE(offset, 0u) << "text " << id << " is of no language";
      EXPECT_EQ(strings.count(id - offset), 1u) << "translation " << id << " has no base text";
      continue;
    }
    ++bases;
    for (UINT offset : kOffsets) {
      const auto translated = strings.find(id + offset);
      EXPECT_TRUE(translated != strings.end() && !translated->second.empty())
          << "text " << id << " has no translation at +" << offset;
    }
  }
  EXPECT_GT(bases, 0u);
}

// The resource loader's checks read texts of their own (ids 990 to 999 and
// text 64) from a test-only module; none of them ships in koprc.dll.
TEST(KoprcStrings, HoldsNoneOfTheLoadersTestResources) {
  const HMODULE module = LoadKoprc();
  ASSERT_NE(module, nullptr);
  const std::map<UINT, std::wstring> strings = Strings(module);
  std::vector<UINT> ids = {64};
  for (UINT id = 990; id <= 999; ++id) ids.push_back(id);
  for (UINT id : ids) {
    for (UINT offset : {0u, 5000u, 10000u, 20000u, 50000u}) {
      EXPECT_EQ(strings.count(id + offset), 0u) << "string " << id + offset;
      for (const wchar_t* type : {L"TEXT", L"BIN"}) {
        EXPECT_EQ(::FindResourceW(module, MAKEINTRESOURCEW((id + offset) & 0xFFFF), type), nullptr)
            << type << " " << id + offset;
      }
    }
  }
  ::FreeLibrary(module);
}

}  // namespace
