// The message catalogue: every row's class, its name, id and fields on the
// wire, and every class symbol exported from Brmlib.dll.
#include <windows.h>
#include <brm/messaging/message_catalogue.h>
#include <cxxabi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "message_catalogue_expected.h"

namespace {

using Brm::CStringT;
using Brm::Archive::BrmMessageTemplate_0;

// A distinct, non-trivial value per field position.
void Sample(int k, int& v) {
  // Negative for each position, so a lost sign shows: field 2 gets -2007.
  v = -1000 * k - 7;
}
void Sample(int k, unsigned int& v) {
  // Above the largest signed int, so a field handled as signed would show.
  v = 0x80000000u + static_cast<unsigned int>(k);
}
void Sample(int k, __int64& v) {
  // From field 1 on the value needs more than 32 bits, so a cut to int changes it.
  v = (static_cast<__int64>(k) << 40) + 0x7FFFFFFFLL;
}
void Sample(int k, float& v) {
  // Halves are exact in binary and short in decimal, so the value survives being written as text
  // and can be compared with ==.
  v = 0.5f + static_cast<float>(k);
}
void Sample(int k, CStringT<char>& v) {
  // The euro sign takes three UTF-8 bytes, and & and the quote need escaping inside an attribute.
  v = (std::string("f") + std::to_string(k) + " \xE2\x82\xAC&\"").c_str();
}
void Sample(int k, CStringT<wchar_t>& v) {
  v = (std::wstring(L"w") + std::to_wstring(k) + L" \u00E9<").c_str();
}

bool Same(int a, int b) {
  return a == b;
}
bool Same(unsigned int a, unsigned int b) {
  return a == b;
}
bool Same(__int64 a, __int64 b) {
  return a == b;
}
bool Same(float a, float b) {
  return a == b;
}
bool Same(const CStringT<char>& a, const CStringT<char>& b) {
  return std::string(a.c_str()) == b.c_str();
}
bool Same(const CStringT<wchar_t>& a, const CStringT<wchar_t>& b) {
  return std::wstring(a.c_str()) == b.c_str();
}

// One message class of the table with its type hidden behind functions, so that the tests can loop
// over unrelated classes.
struct Row {
  std::string className;
  std::string name;
  int id;
  std::vector<std::string> fieldNames;
  std::vector<std::string> fieldTypes;  // the table's notation
  // The caller owns the object it returns and must delete it.
  std::function<BrmMessageTemplate_0*()> make;
  // Sets every field through Set_, makes a frame, parses it into a new
  // object and compares every field through Get_; -1 when MakeMsg gave none.
  std::function<int()> roundTrip;
};

#define ROW_FIELD_NAME(c, k, field) BRM_MSG_FIELD_LITERAL field
#define ROW_FIELD_TYPE(c, k, field) ROW_TYPE_I field
// A table field is a pair in parentheses, so putting this macro's name before it makes a call. The
// # operator takes the type as written, which gives "str" and not the C++ type.
#define ROW_TYPE_I(type, name) #type
#define ROW_SET(cls, k, field) ROW_SET_I(k, BRM_MSG_FIELD_TYPE field, BRM_MSG_NAME field)
#define ROW_SET_I(k, T, name) ROW_SET_II(k, T, name)
// The ## operator pastes its operand unexpanded, so the steps before this one are needed to turn
// the field pair into a plain type and name first.
#define ROW_SET_II(k, T, name) \
  {                            \
    T value;                   \
    Sample(k, value);          \
    sent.Set_##name(value);    \
  }
#define ROW_CHECK(cls, k, field) ROW_CHECK_I(k, BRM_MSG_FIELD_TYPE field, BRM_MSG_NAME field)
#define ROW_CHECK_I(k, T, name) ROW_CHECK_II(k, T, name)
// Works out the sample again from the position and compares both objects with it: the received one
// for the wire, the sent one for its setter and getter. It runs after the frame is freed, so the
// received fields must not depend on the frame's memory.
#define ROW_CHECK_II(k, T, name)                       \
  {                                                    \
    T value;                                           \
    Sample(k, value);                                  \
    if (!Same(value, received.Get_##name())) same = 0; \
    if (!Same(sent.Get_##name(), value)) same = 0;     \
  }

// The table file is included with BRM_MESSAGE defined to produce one Row per entry, so a new entry
// is tested without a change here. Building the rows creates no message objects; those appear only
// when make or roundTrip is called. The vector keeps table order, on which the tests of shared
// names rely.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
#define BRM_MESSAGE(cls, name, id, ...)                 \
  {#cls,                                                \
   name,                                                \
   id,                                                  \
   {BRM_PP_LIST(ROW_FIELD_NAME, ~, __VA_ARGS__)},       \
   {BRM_PP_LIST(ROW_FIELD_TYPE, ~, __VA_ARGS__)},       \
   []() -> BrmMessageTemplate_0* { return new cls(); }, \
   []() {                                               \
     cls sent;                                          \
     BRM_PP_EACH(ROW_SET, cls, __VA_ARGS__)             \
     Brm::BrmMQ_Msg* frame = sent.MakeMsg(-1);          \
     if (!frame) return -1;                             \
     cls received;                                      \
     int same = received.ParseMsg(frame);               \
     Brm::CBrmMessageHelper::FreeMsg(frame);            \
     BRM_PP_EACH(ROW_CHECK, cls, __VA_ARGS__)           \
     return same;                                       \
   }},
#include <brm/messaging/message_catalogue.def>
#undef BRM_MESSAGE
  };
  return rows;
}

// Turns a row's field types into one letter each, so that the start of a type list is simply the
// start of a string: str, wstr, int becomes "AWi". An unknown type makes at() throw.
std::string Letters(const Row& row) {
  static const std::map<std::string, char> letter = {{"str", 'A'},  {"wstr", 'W'},  {"int", 'i'},
                                                     {"uint", 'u'}, {"int64", 'L'}, {"float", 'f'}};
  std::string letters;
  for (const std::string& type : row.fieldTypes) letters += letter.at(type);
  return letters;
}

// The table itself against the facts the catalogue is known by, so that a
// row lost or mistyped in the table shows here.
TEST(MessageCatalogueTable, AgreesWithTheCatalogue) {
  const std::vector<Row>& rows = Rows();
  EXPECT_EQ(172u, rows.size());
  std::map<std::string, int> types;
  std::set<std::string> lists;
  std::set<std::string> prefixes;
  std::map<int, int> ids;
  std::map<std::string, int> names;
  size_t fields = 0;
  for (const Row& row : rows) {
    fields += row.fieldTypes.size();
    for (const std::string& type : row.fieldTypes) ++types[type];
    const std::string letters = Letters(row);
    lists.insert(letters);
    // Collects each leading part of the type list, so "AWi" adds "A", "AW" and "AWi". Rows that
    // begin alike share these entries, which stand for the template instantiations that the export
    // test looks for.
    for (size_t n = 1; n <= letters.size(); ++n) prefixes.insert(letters.substr(0, n));
    ++ids[row.id];
    ++names[row.name];
  }
  EXPECT_EQ(497u, fields);
  EXPECT_EQ((std::map<std::string, int>{
                {"float", 1}, {"int", 81}, {"int64", 23}, {"str", 222}, {"uint", 84}, {"wstr", 86}}),
            types);
  EXPECT_EQ(73u, lists.size());
  EXPECT_EQ(160u, prefixes.size());
  std::map<size_t, int> perLevel;
  // Counts the distinct prefixes by length; the twelve expected numbers add up to the 160 above.
  for (const std::string& prefix : prefixes) ++perLevel[prefix.size()];
  EXPECT_EQ((std::map<size_t, int>{{1, 5},
                                   {2, 20},
                                   {3, 29},
                                   {4, 24},
                                   {5, 23},
                                   {6, 17},
                                   {7, 12},
                                   {8, 12},
                                   {9, 9},
                                   {10, 4},
                                   {11, 4},
                                   {12, 1}}),
            perLevel);
  // One id and one name are used twice (40145); every other once.
  for (const auto& id : ids) EXPECT_EQ(id.first == 40145 ? 2 : 1, id.second) << id.first;
  for (const auto& name : names) {
    EXPECT_EQ(name.first == "com.kivo.app.assistant.sip.merge.call.response" ? 2 : 1, name.second)
        << name.first;
  }
  // The three counts add up to 172, so no row has a class name of another form. The last class is
  // compared whole because its spelling, with a capital E, matches neither prefix.
  int classes[3] = {0, 0, 0};
  for (const Row& row : rows) {
    if (row.className.rfind("CQVMBMessage_", 0) == 0) ++classes[0];
    if (row.className.rfind("CQVMessage_", 0) == 0) ++classes[1];
    if (row.className == "CQVMBMEssage_Assistant_SIP_Configuration_Message") ++classes[2];
  }
  EXPECT_EQ(165, classes[0]);
  EXPECT_EQ(6, classes[1]);
  EXPECT_EQ(1, classes[2]);
}

// Every class the library is built with against the catalogue written out
// in the tests: the same classes, each with its name, id and fields.
TEST(MessageCatalogueTable, MatchesTheWrittenOutCatalogue) {
  std::map<std::string, const ExpectedMessage*> expected;
  // Keyed by class name, so a class listed twice would bring the size below 172.
  for (const ExpectedMessage& message : kExpectedMessages) expected[message.className] = &message;
  EXPECT_EQ(172u, expected.size());
  std::set<std::string> built;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.className);
    built.insert(row.className);
    const auto found = expected.find(row.className);
    // Ends the test for a class that is not listed, because the iterator is dereferenced next.
    ASSERT_NE(expected.end(), found);
    EXPECT_EQ(found->second->name, row.name);
    EXPECT_EQ(found->second->id, row.id);
    std::string fields;
    for (size_t k = 0; k < row.fieldNames.size(); ++k) {
      // Builds the same notation as the written-out list: type, blank, name, with a comma and a
      // blank between fields.
      fields += (k ? ", " : "") + row.fieldTypes[k] + " " + row.fieldNames[k];
    }
    EXPECT_EQ(found->second->fields, fields);
  }
  // Each built class was found in the list, so equal counts mean that no listed class is missing
  // from the build.
  EXPECT_EQ(expected.size(), built.size());
}

// What a fresh object of each row puts on the wire: its own name and id, each
// field as an attribute in table order (strings empty, numbers 0), then the
// definition's version. The row constructed first governs a shared name.
TEST(MessageCatalogue, EveryRowOnTheWire) {
  std::map<std::string, std::vector<std::string>> defined;  // name -> field names of the first row built
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.className);
    BrmMessageTemplate_0* message = row.make();
    // Recorded only for the first row with this name, in the order the objects are built, which
    // must be table order to agree with the library.
    if (!defined.count(row.name)) defined[row.name] = row.fieldNames;
    Brm::BrmMQ_Msg* frame = message->MakeMsg(-1);
    // A later row with the same name but other fields gets no frame, and the loop moves on after
    // deleting the object.
    if (defined[row.name] != row.fieldNames) {
      EXPECT_EQ(nullptr, frame);  // its fields are not in the definition that governs the name
      delete message;
      continue;
    }
    ASSERT_NE(nullptr, frame);
    std::string expected = "<" + row.name;
    for (size_t k = 0; k < row.fieldNames.size(); ++k) {
      // An unset string is written as an empty attribute and a number as 0, so a str field a and
      // an int field b give: a="" b="0".
      const bool text = row.fieldTypes[k] == "str" || row.fieldTypes[k] == "wstr";
      expected += " " + row.fieldNames[k] + (text ? "=\"\"" : "=\"0\"");
    }
    expected += " version=\"10000\" />";
    // The text is taken with the frame's own length, so extra bytes at the end would also fail the
    // comparison.
    EXPECT_EQ(expected, std::string(reinterpret_cast<const char*>(frame->GetData()), frame->GetLength()));
    // An id of -1 asks MakeMsg for the row's own id, which is what the frame must carry.
    EXPECT_EQ(row.id, dynamic_cast<Brm::BrmInternelMsg*>(frame)->GetMessageId());
    EXPECT_EQ(1, message->ParseMsg(frame));
    Brm::CBrmMessageHelper::FreeMsg(frame);
    // Another id is stamped as given.
    frame = message->MakeMsg(30011);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(30011, dynamic_cast<Brm::BrmInternelMsg*>(frame)->GetMessageId());
    Brm::CBrmMessageHelper::FreeMsg(frame);
    delete message;
  }
}

// Every field of every row through Set_, the wire and Get_.
TEST(MessageCatalogue, EveryFieldRoundTrips) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.className);
    const int result = row.roundTrip();
    // roundTrip gives -1 when no frame was made, 0 when parsing failed or a field differed, and 1
    // when all fields agreed.
    if (row.className == "CQVMBMessage_Assistant_SIP_MergeCallResponse") {
      EXPECT_EQ(-1, result);  // the name belongs to MergeCallHostChanged, built first
    } else {
      EXPECT_EQ(1, result);
    }
  }
  // The loop has built the message objects by now, and the flag must read 0 afterwards.
  EXPECT_EQ(0, CQVMBMessage_PolicyUpdated::s_firsttime);
}

// ---- Exports ----

std::set<std::string> ExportedSymbols() {
  // Reads the names from the export directory of the loaded library. Addresses in the image are
  // offsets from its base, so each is added to base before use.
  std::set<std::string> symbols;
  // Finds the library only if it is already loaded and adds no reference, so there is nothing to
  // release. If it is not found the set stays empty, which the caller asserts against.
  const HMODULE module = GetModuleHandleW(L"Brmlib.dll");
  if (!module) return symbols;
  const unsigned char* base = reinterpret_cast<const unsigned char*>(module);
  const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const IMAGE_EXPORT_DIRECTORY* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  const DWORD* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  // Counts named exports only; one exported by ordinal alone does not appear.
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    const char* mangled = reinterpret_cast<const char*>(base + names[i]);
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // A name that is not a mangled C++ one fails to demangle and is kept as it stands.
    symbols.insert(status == 0 && readable ? readable : mangled);
    // The demangler allocates its result with malloc, so it is released with free, which accepts
    // null.
    std::free(readable);
  }
  return symbols;
}

// Gives the type as the demangler spells it, since symbols are compared as text; int64 therefore
// becomes "long long".
std::string TypeName(const std::string& notation) {
  static const std::map<std::string, std::string> names = {{"str", "Brm::CStringT<char>"},
                                                           {"wstr", "Brm::CStringT<wchar_t>"},
                                                           {"int", "int"},
                                                           {"uint", "unsigned int"},
                                                           {"int64", "long long"},
                                                           {"float", "float"}};
  return names.at(notation);
}

TEST(MessageCatalogue, EveryClassSymbolIsExported) {
  const std::set<std::string> exported = ExportedSymbols();
  ASSERT_FALSE(exported.empty());
  std::vector<std::string> missing;
  // Gathers the missing symbols instead of failing at each, so one failure reports their number
  // and the first of them.
  auto expect = [&](const std::string& symbol) {
    if (!exported.count(symbol)) missing.push_back(symbol);
  };
  std::set<std::vector<std::string>> prefixes;
  for (const Row& row : Rows()) {
    const std::string& c = row.className;
    // Constructor variants for complete and base objects demangle to the same text, so one entry
    // stands for both.
    expect(c + "::" + c + "()");
    expect(c + "::~" + c + "()");
    expect("vtable for " + c);
    expect(c + "::s_firsttime");
    for (size_t k = 0; k < row.fieldNames.size(); ++k) {
      expect(c + "::Get_" + row.fieldNames[k] + "()");
      expect(c + "::Set_" + row.fieldNames[k] + "(" + TypeName(row.fieldTypes[k]) + " const&)");
    }
    for (size_t n = 1; n <= row.fieldTypes.size(); ++n) {
      // Keeps the leading parts of the type list, as each length has its own template; the set
      // drops those shared between classes.
      prefixes.insert(std::vector<std::string>(row.fieldTypes.begin(), row.fieldTypes.begin() + n));
    }
  }
  // The template instantiations behind the classes.
  for (const std::vector<std::string>& prefix : prefixes) {
    const std::string n = std::to_string(prefix.size());
    std::string args;
    std::string names;
    for (const std::string& type : prefix) {
      args += (args.empty() ? "" : ", ") + TypeName(type);
      // The constructor takes one name for each field after the message name and id, so two fields
      // give (char const*, int, char const*, char const*).
      names += ", char const*";
    }
    // The demangler puts a blank between two closing brackets: int, str ends in "CStringT<char>
    // >", while str, int ends in "int>".
    args += args.back() == '>' ? " >" : ">";
    const std::string t = "Brm::Archive::BrmMessageTemplate_" + n + "<" + args;
    expect(t + "::BrmMessageTemplate_" + n + "(char const*, int" + names + ")");
    expect(t + "::~BrmMessageTemplate_" + n + "()");
    expect("vtable for " + t);
    expect(t + "::WriteData(Brm::IBrmArchiveObjWritter*)");
    expect(t + "::ReadData(Brm::IBrmArchiveObjReader*)");
    expect(t + "::GetItem" + n + "()");
    // Each level has the accessors of its last field only; the earlier ones are expected on the
    // shorter prefixes.
    expect(t + "::SetItem" + n + "(" + TypeName(prefix.back()) + " const&)");
    if (prefix.size() == 1) expect(t + "::ParseMsg(Brm::BrmMQ_Msg const*)");
  }
  EXPECT_EQ(160u, prefixes.size());
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, the first: " << missing.front();
}

}  // namespace
