/*
 * Feeds script texts to ParseRegistryScript and checks the tree it builds, without touching the
 * registry. A root holds keys; a key holds a flag, an optional default value, named values and
 * subkeys, which the tests reach by index in the order of the script. Replacements such as
 * %MODULE% are filled in inside quoted values and stay plain text there. A parse that fails must
 * leave the list of roots empty and give an error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry_script.h"

namespace {

using platform::ParseRegistryScript;
using platform::ScriptKey;
using platform::ScriptRoot;
using platform::ScriptValue;

// Mixes the accepted forms: bare and quoted names, a name in braces, tabs and line breaks as white
// space, the three flags, and text and number values. The last root stands on a single line.
const wchar_t kClassScript[] =
    LR"(HKCR
{
	Product.Widget.1 = s 'Widget Class'
	{
		CLSID = s '{CB8F0A64-809F-421A-8013-179657CBD184}'
	}
	NoRemove CLSID
	{
		ForceRemove {CB8F0A64-809F-421A-8013-179657CBD184} = s 'Widget Class'
		{
			ForceRemove Programmable
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
			val Flags = d '0x1F'
		}
	}
}
HKCU { 'Software\Test Key' { Delete Old } })";

// The path contains a space, so a value cut off at white space would be noticed.
const platform::ScriptReplacements kModule = {{L"MODULE", L"C:\\Program Files\\Product\\Widget.dll"}};

TEST(RegistryScriptTest, ReadsKeysValuesAndFlags) {
  std::vector<ScriptRoot> roots;
  std::wstring error;
  ASSERT_TRUE(ParseRegistryScript(kClassScript, kModule, &roots, &error)) << error;
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0].root, L"HKCR");
  // Sizes are asserted, not just expected, because the lines below index into the vectors and must
  // not run on a shorter one.
  ASSERT_EQ(roots[0].keys.size(), 2u);

  const ScriptKey& progId = roots[0].keys[0];
  EXPECT_EQ(progId.name, L"Product.Widget.1");
  EXPECT_EQ(progId.flag, ScriptKey::Flag::kNone);
  ASSERT_TRUE(progId.defaultValue);
  EXPECT_EQ(progId.defaultValue->text, L"Widget Class");
  ASSERT_EQ(progId.subkeys.size(), 1u);
  EXPECT_EQ(progId.subkeys[0].defaultValue->text, L"{CB8F0A64-809F-421A-8013-179657CBD184}");

  const ScriptKey& clsidRoot = roots[0].keys[1];
  EXPECT_EQ(clsidRoot.flag, ScriptKey::Flag::kNoRemove);
  ASSERT_EQ(clsidRoot.subkeys.size(), 1u);
  const ScriptKey& clsid = clsidRoot.subkeys[0];
  // These braces are part of the name, although a brace standing alone opens a block.
  EXPECT_EQ(clsid.name, L"{CB8F0A64-809F-421A-8013-179657CBD184}");
  EXPECT_EQ(clsid.flag, ScriptKey::Flag::kForceRemove);
  ASSERT_EQ(clsid.subkeys.size(), 2u);
  EXPECT_EQ(clsid.subkeys[0].name, L"Programmable");
  // Without an equals sign there is no default value at all, which differs from an empty one.
  EXPECT_FALSE(clsid.subkeys[0].defaultValue);
  const ScriptKey& server = clsid.subkeys[1];
  EXPECT_EQ(server.defaultValue->text, L"C:\\Program Files\\Product\\Widget.dll");
  ASSERT_EQ(server.values.size(), 1u);
  EXPECT_EQ(server.values[0].first, L"ThreadingModel");
  EXPECT_EQ(server.values[0].second.text, L"Apartment");
  ASSERT_EQ(clsid.values.size(), 1u);
  EXPECT_EQ(clsid.values[0].second.kind, ScriptValue::Kind::kDword);
  EXPECT_EQ(clsid.values[0].second.number, 0x1Fu);

  // The quoted name keeps its backslash and its space and stays one key; it is not split into two
  // levels.
  EXPECT_EQ(roots[1].keys[0].name, L"Software\\Test Key");
  EXPECT_EQ(roots[1].keys[0].subkeys[0].flag, ScriptKey::Flag::kDelete);
}

// A replacement is data: a quote or a brace in it never changes the keys.
TEST(RegistryScriptTest, ReplacementsCannotChangeTheStructure) {
  // Pasted into the script before parsing, these quotes and the brace would end the string and the
  // block early and start a key named Evil.
  const platform::ScriptReplacements hostile = {{L"MODULE", L"C:\\O'Brien\\x.dll' } Evil = s 'y"},
                                                {L"APPID", L"{}"}};
  std::vector<ScriptRoot> roots;
  std::wstring error;
  ASSERT_TRUE(
      ParseRegistryScript(L"HKCR { A = s '%MODULE%' { val B = s '%APPID%%%' } }", hostile, &roots, &error))
      << error;
  ASSERT_EQ(roots[0].keys.size(), 1u);
  EXPECT_EQ(roots[0].keys[0].defaultValue->text, L"C:\\O'Brien\\x.dll' } Evil = s 'y");
  // %APPID% gives {} and the %% after it gives one percent sign.
  EXPECT_EQ(roots[0].keys[0].values[0].second.text, L"{}%");
  EXPECT_TRUE(roots[0].keys[0].subkeys.empty());
}

TEST(RegistryScriptTest, NumbersAndQuotes) {
  std::vector<ScriptRoot> roots;
  std::wstring error;
  ASSERT_TRUE(ParseRegistryScript(L"HKCU { 'it''s' { val N = d '4294967295' val H = d '0xffffffff' } }", {},
                                  &roots, &error))
      << error;
  const ScriptKey& key = roots[0].keys[0];
  // A doubled quote inside quotes stands for a single one.
  EXPECT_EQ(key.name, L"it's");
  // The largest number that fits into 32 bits, once in decimal and once in hexadecimal.
  EXPECT_EQ(key.values[0].second.number, 4294967295u);
  EXPECT_EQ(key.values[1].second.number, 0xFFFFFFFFu);

  // The list still holds the roots of the first parse, so finding it empty shows that a blank
  // script replaces the old result.
  ASSERT_TRUE(ParseRegistryScript(L"  \r\n", {}, &roots, &error));
  EXPECT_TRUE(roots.empty());
}

TEST(RegistryScriptTest, MalformedScriptsGiveNothing) {
  // HKCR and 40 keys open 41 blocks and 41 braces close them. The text is balanced, so only its
  // depth can be the reason to refuse it.
  std::wstring deep = L"HKCR {";
  for (int i = 0; i < 40; ++i) deep += L" K {";
  for (int i = 0; i < 41; ++i) deep += L" }";
  const struct {
    const wchar_t* what;
    std::wstring text;
  } cases[] = {
      {L"missing close", L"HKCR { A = s 'x' "},
      {L"unterminated quote", L"HKCR { A = s 'x }"},
      {L"no value after =", L"HKCR { A = }"},
      {L"unknown value type", L"HKCR { A = q 'x' }"},
      {L"number too large", L"HKCR { A { val N = d '4294967296' } }"},
      {L"not a number", L"HKCR { A { val N = d '12ab' } }"},
      {L"empty hex number", L"HKCR { A { val N = d '0x' } }"},
      {L"value outside a key", L"HKCR { val N = s 'x' }"},
      {L"unknown replacement", L"HKCR { A = s '%NOPE%' }"},
      {L"unterminated replacement", L"HKCR { A = s '%MODULE' }"},
      {L"root without block", L"HKCR"},
      {L"stray close", L"}"},
      {L"empty name", L"HKCR { '' }"},
      {L"nested too deeply", deep},
  };
  for (const auto& c : cases) {
    // Starts with one element, so that an empty list afterwards proves the parser cleared it.
    std::vector<ScriptRoot> roots(1);
    std::wstring error;
    EXPECT_FALSE(ParseRegistryScript(c.text, kModule, &roots, &error)) << c.what;
    EXPECT_TRUE(roots.empty()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
