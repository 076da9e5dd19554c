// The archive service: definition files, message text, parsing, limits.
#include <brm/messaging/archive_service.h>
#include <brm/messaging/message_catalogue.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "test_support/files.h"
#include "test_support/temp_folder.h"

namespace {

using Brm::CBrmArchiveService;
using Brm::CStringT;
using Brm::IBrmArchiveObject;
using Brm::IBrmArchiveStream;

// Both test.versions entries share a name, so a lookup by name alone has to settle on one; the
// tests expect version 3, which comes first here. The last BrmPdu has no name attribute and holds
// a node called "skipped", and the type of test.wrongcase is deliberately in lower case. Changing
// the order, the versions or the node order alters texts that the tests compare exactly.
const char kDefinitions[] =
    "<?xml version=\"1.0\"?>\n"
    "<!-- test packages -->\n"
    "<Packages>\n"
    "  <BrmPdu name=\"test.versions\" version=\"3\"><Node name=\"x\" dataType=\"Int32\"/></BrmPdu>\n"
    "  <BrmPdu name=\"test.versions\" version=\"5\"><Node name=\"x\" dataType=\"Int32\"/></BrmPdu>\n"
    "  <BrmPdu name=\"test.loop\">\n"
    "    <Node name=\"item\" isContainer=\"1\" count=\"-1\"><Node name=\"v\" dataType=\"Int32\"/></Node>\n"
    "  </BrmPdu>\n"
    "  <BrmPdu name=\"test.three\">\n"
    "    <Node name=\"item\" isContainer=\"1\" count=\"3\"><Node name=\"v\" dataType=\"Int32\"/></Node>\n"
    "  </BrmPdu>\n"
    "  <BrmPdu name=\"test.wrongcase\"><Node name=\"n\" dataType=\"int32\"/></BrmPdu>\n"
    "  <BrmPdu name=\"test.kinds\">\n"
    "    <Node name=\"s\"/><Node name=\"o\" isEssential=\"0\"/><Node name=\"u\" dataType=\"UInt32\"/>\n"
    "    <Node name=\"f\" dataType=\"Float\"/><Node name=\"d\" dataType=\"Double\"/><Node name=\"b\" "
    "dataType=\"BOOL\"/>\n"
    "  </BrmPdu>\n"
    "  <BrmPdu version=\"1\"><Node name=\"skipped\"/></BrmPdu>\n"
    "</Packages>\n";

// The definitions above, registered once for the whole program.
class ArchiveText : public ::testing::Test {
 protected:
  // GoogleTest runs this once, before the first test of the fixture, so the tests share one set of
  // registered definitions. Names and versions added for one test are visible to the others.
  static void SetUpTestSuite() {
    test_support::TempFolder folder;
    const std::wstring path = folder / L"packages \u00E9.xml";  // not in every ANSI code page
    ASSERT_TRUE(test_support::WriteBytes(path, kDefinitions));
    // The result is 1 although the file holds a package without a name and one with an unknown
    // data type: such entries do not make the whole read fail.
    ASSERT_EQ(1, CBrmArchiveService::ReadPackageDefineFile(CStringT<wchar_t>(path.c_str())));
  }
};

// Turns a refused flattening into the text "<null>", so that a test can compare success and
// failure in the same way. The object stays with the caller; only the stream made here is deleted.
std::string Flatten(IBrmArchiveObject* object) {
  IBrmArchiveStream* stream = CBrmArchiveService::Flattern(object, IBrmArchiveStream::XmlStream);
  if (!stream) return "<null>";
  // The text is copied by length, and before the stream that owns the bytes is deleted.
  std::string text(reinterpret_cast<const char*>(stream->GetData()),
                   static_cast<size_t>(stream->GetLength()));
  delete stream;
  return text;
}

// Returns null when the text is refused. Otherwise the caller owns the object and hands it to
// FreeArchiveObject; the tests also pass a null result there, so that call has to accept null.
IBrmArchiveObject* Parse(const std::string& text) {
  return CBrmArchiveService::ParseStream(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<unsigned int>(text.size()),
                                         IBrmArchiveStream::XmlStream);
}

// Takes exactly GetLength() bytes, so a terminator counted in the frame's length would show up as
// a mismatch in the comparisons below.
std::string Payload(const Brm::BrmMQ_Msg* frame) {
  return std::string(reinterpret_cast<const char*>(frame->GetData()), frame->GetLength());
}

TEST_F(ArchiveText, WorkedExampleByteForByte) {
  CQVMBMessage_PolicyUpdated message;
  message.Set_packed_settings(CStringT<char>("abc"));
  // The -1 given here does not appear in the text, which carries version 10000. The frame belongs
  // to the test and goes back through FreeMsg.
  Brm::BrmMQ_Msg* frame = message.MakeMsg(-1);
  ASSERT_NE(nullptr, frame);
  const std::string expected =
      "<com.kivo.app.framework.policy.updated packed_settings=\"abc\" version=\"10000\" />";
  // The 79 bytes are 38 for "<" and the package name, 22 for the setting with its leading space,
  // 16 for the version and 3 for the closing " />". No terminating NUL is included.
  EXPECT_EQ(79u, expected.size());
  EXPECT_EQ(expected, Payload(frame));

  // A second, fresh message does the reading, so "abc" can only have come from the frame.
  CQVMBMessage_PolicyUpdated received;
  EXPECT_EQ(1, received.ParseMsg(frame));
  EXPECT_STREQ("abc", received.Get_packed_settings().c_str());
  Brm::CBrmMessageHelper::FreeMsg(frame);
}

// Each value is sent and read back, which checks the written form and the round trip separately. A
// value holding a double quote is put in single quotes and has its quotes escaped as well; a tab
// becomes a two-digit hexadecimal reference, and UTF-8 bytes above ASCII pass through unchanged.
TEST_F(ArchiveText, EscapingTable) {
  const struct {
    const char* value;
    const char* printed;  // the attribute as written
    const char* parsed;   // what a receiver reads back
  } cases[] = {
      {"a&b", "packed_settings=\"a&amp;b\"", "a&b"},
      {"<x>", "packed_settings=\"&lt;x&gt;\"", "<x>"},
      {"it's", "packed_settings=\"it&apos;s\"", "it's"},
      {"say \"hi\"", "packed_settings='say &quot;hi&quot;'", "say \"hi\""},
      {"tab\there", "packed_settings=\"tab&#x09;here\"", "tab\there"},
      // The TinyXML we build on escapes "&" even before "#x", so that the
      // text comes back as it was sent rather than as the character it names.
      {"&#x41;", "packed_settings=\"&amp;#x41;\"", "&#x41;"},
      {"caf\xC3\xA9", "packed_settings=\"caf\xC3\xA9\"", "caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    CQVMBMessage_PolicyUpdated message;
    message.Set_packed_settings(CStringT<char>(c.value));
    Brm::BrmMQ_Msg* frame = message.MakeMsg(-1);
    ASSERT_NE(nullptr, frame);
    // The whole payload is compared, not just the attribute, so a stray byte before or after the
    // value fails too.
    EXPECT_EQ(std::string("<com.kivo.app.framework.policy.updated ") + c.printed + " version=\"10000\" />",
              Payload(frame));
    CQVMBMessage_PolicyUpdated received;
    EXPECT_EQ(1, received.ParseMsg(frame));
    EXPECT_STREQ(c.parsed, received.Get_packed_settings().c_str());
    Brm::CBrmMessageHelper::FreeMsg(frame);
  }
}

// Writes one value of each kind, flattens the object, then parses the text to see what survives.
// The values are written in the order u, f, d, b, s but printed as s, u, f, d, b: the definition
// sets the order of the attributes, not the calls.
TEST_F(ArchiveText, NumbersAsTheyPrint) {
  IBrmArchiveObject* object = CBrmArchiveService::MakeObject(CStringT<wchar_t>(L"test.kinds"), -1);
  ASSERT_NE(nullptr, object);
  Brm::CBrmArchiveObjWritter writer(object);
  const unsigned int all = 4294967295u;
  const float f = 1.5f;
  const double d = 1e300;
  const bool yes = true;
  const CStringT<wchar_t> s(L"x");
  EXPECT_EQ(1, writer.WriteUInt32("u", &all));
  EXPECT_EQ(1, writer.WriteFloat("f", &f));
  EXPECT_EQ(1, writer.WriteDouble("d", &d));
  EXPECT_EQ(1, writer.WriteBool("b", &yes));
  // The optional string "o" was never written: no attribute.
  EXPECT_EQ(0, writer.WriteWString("s", nullptr));
  EXPECT_EQ(1, writer.WriteWString("s", &s));
  const std::string text = Flatten(object);
  // The unsigned maximum prints as "-1", because its 32 bits are printed as a signed number. The
  // version is "-1" as well, since test.kinds defines none.
  EXPECT_EQ("<test.kinds s=\"x\" u=\"-1\" f=\"1.5\" d=\"1e+300\" b=\"1\" version=\"-1\" />", text);

  IBrmArchiveObject* parsed = Parse(text);
  ASSERT_NE(nullptr, parsed);
  Brm::CBrmArchiveObjReader reader(parsed);
  unsigned int u = 0;
  // Reading "-1" back as unsigned has to give 4294967295 again, or large unsigned values would not
  // survive a round trip.
  EXPECT_EQ(1, reader.ReadUInt32("u", &u));
  EXPECT_EQ(4294967295u, u);
  double back = 0;
  EXPECT_EQ(1, reader.ReadDouble("d", &back));
  EXPECT_EQ(1e300, back);
  // Node o is marked isEssential="0", so its absence does not stop the parse, and reading it gives
  // null rather than an empty text.
  EXPECT_EQ(nullptr, reader.ReadText("o"));
  CBrmArchiveService::FreeArchiveObject(parsed);
  CBrmArchiveService::FreeArchiveObject(object);
  // A freed instance is no longer flattened.
  EXPECT_EQ("<null>", Flatten(object));
}

// Node s has no isEssential attribute and counts as essential. Flattening an object whose s was
// never set still succeeds but leaves the attribute out, so the sender sees no error and the
// refusal comes only at the receiver.
TEST_F(ArchiveText, UnwrittenEssentialStringFailsToParse) {
  IBrmArchiveObject* object = CBrmArchiveService::MakeObject(CStringT<wchar_t>(L"test.kinds"), -1);
  const std::string text = Flatten(object);
  EXPECT_EQ(std::string::npos, text.find(" s="));
  EXPECT_EQ(nullptr, Parse(text));
  CBrmArchiveService::FreeArchiveObject(object);
}

TEST_F(ArchiveText, VersionsPickTheirDefinition) {
  // Asking for version -1 accepts the definition with version 3, and the text then names 3, not
  // -1. The unwritten Int32 leaf prints as "0", unlike an unwritten string, which is left out.
  IBrmArchiveObject* any = CBrmArchiveService::MakeObject(CStringT<wchar_t>(L"test.versions"), -1);
  EXPECT_EQ("<test.versions x=\"0\" version=\"3\" />", Flatten(any));
  CBrmArchiveService::FreeArchiveObject(any);
  // A text without a version is read with definition 3 and gains version="3" when flattened.
  // Version 4 has no definition and is refused; it does not fall back to 3 or 5.
  const struct {
    const char* text;
    const char* flattened;
  } cases[] = {
      {"<test.versions x=\"1\" version=\"5\" />", "<test.versions x=\"1\" version=\"5\" />"},
      {"<test.versions x=\"2\" />", "<test.versions x=\"2\" version=\"3\" />"},
      {"<test.versions x=\"1\" version=\"4\" />", "<null>"},
      {"<test.Versions x=\"1\" />", "<null>"},  // names are case-sensitive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    IBrmArchiveObject* parsed = Parse(c.text);
    // Flatten maps a null object to "<null>", so the refused rows need no branch of their own.
    EXPECT_EQ(c.flattened, Flatten(parsed));
    CBrmArchiveService::FreeArchiveObject(parsed);
  }
}

// An unknown data type does not stop the package from being made, but its leaf is not printed, and
// a text that does supply n is refused.
TEST_F(ArchiveText, WrongCaseDataTypeGivesAnUnparsablePackage) {
  IBrmArchiveObject* object = CBrmArchiveService::MakeObject(CStringT<wchar_t>(L"test.wrongcase"), -1);
  EXPECT_EQ("<test.wrongcase version=\"-1\" />", Flatten(object));
  EXPECT_EQ(nullptr, Parse("<test.wrongcase n=\"1\" />"));
  CBrmArchiveService::FreeArchiveObject(object);
  // "skipped" is the name of a node inside the nameless package, so it must not have been
  // registered as a package name.
  EXPECT_EQ(nullptr, CBrmArchiveService::MakeObject(CStringT<wchar_t>(L"skipped"), -1));
}

TEST_F(ArchiveText, RepeatedContainers) {
  IBrmArchiveObject* loop = Parse("<test.loop><item v=\"1\"/><item v=\"2\"/><item v=\"3\"/></test.loop>");
  ASSERT_NE(nullptr, loop);
  std::vector<int> values;
  // The extra parentheses keep this from being read as the declaration of a function.
  Brm::CBrmArchivePath path((CStringT<wchar_t>(L"item")));
  // GetTrunkItem finds the first item and GetNextSibling, given the same name, steps through the
  // repeats until it returns null. The values are expected in document order.
  for (IBrmArchiveObject* item = loop->GetTrunkItem(path); item;
       item = item->GetNextSibling(CStringT<wchar_t>(L"item"))) {
    // The path is relative to the item, not to the package root, so each repeat yields its own v.
    Brm::CBrmArchiveVarivant* v = item->GetLeafItem(Brm::CBrmArchivePath(CStringT<wchar_t>(L"v")));
    ASSERT_NE(nullptr, v);
    values.push_back(v->GetInt32());
  }
  EXPECT_EQ((std::vector<int>{1, 2, 3}), values);
  // Only the root is freed; the items reached through it are parts of the same tree.
  CBrmArchiveService::FreeArchiveObject(loop);

  // Count 3: two elements are enough (N - 1), one is not; a fourth is ignored.
  const struct {
    const char* text;
    bool parses;
  } counted[] = {
      {"<test.three><item v=\"1\"/></test.three>", false},
      {"<test.three><item v=\"1\"/><item v=\"2\"/></test.three>", true},
      {"<test.three><item v=\"1\"/><item v=\"2\"/><item v=\"3\"/><item v=\"4\"/></test.three>", true},
      {"<test.three />", false},
  };
  // An empty <test.three /> is refused just like one with a single item, so the N - 1 rule also
  // covers zero elements.
  for (const auto& c : counted) {
    SCOPED_TRACE(c.text);
    IBrmArchiveObject* parsed = Parse(c.text);
    EXPECT_EQ(c.parses, parsed != nullptr);
    CBrmArchiveService::FreeArchiveObject(parsed);
  }
}

// Goes through arguments that must be turned down with null or 0, using a text that does parse
// when passed correctly, so that each refusal comes from the argument and not from the text.
TEST_F(ArchiveText, StreamArguments) {
  const std::string text = "<test.versions x=\"1\" />";
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  EXPECT_EQ(nullptr, CBrmArchiveService::ParseStream(bytes, 1, IBrmArchiveStream::XmlStream));
  EXPECT_EQ(nullptr, CBrmArchiveService::ParseStream(nullptr, 10, IBrmArchiveStream::XmlStream));
  EXPECT_EQ(nullptr, CBrmArchiveService::ParseStream(bytes, static_cast<unsigned int>(text.size()),
                                                     IBrmArchiveStream::ReservedStream));
  // The text is a well-formed message but holds no package definitions, so reading it as a
  // definition stream gives 0.
  EXPECT_EQ(0, CBrmArchiveService::ReadPackageDefineStream(bytes, static_cast<unsigned int>(text.size()),
                                                           IBrmArchiveStream::XmlStream));
  // Not terminated: parsed from a terminated copy.
  IBrmArchiveObject* parsed = CBrmArchiveService::ParseStream(bytes, static_cast<unsigned int>(text.size()),
                                                              IBrmArchiveStream::XmlStream);
  EXPECT_NE(nullptr, parsed);
  CBrmArchiveService::FreeArchiveObject(parsed);
  EXPECT_EQ("<null>", Flatten(nullptr));
  // The argument is the address of a local pointer, so the service has to recognise that it never
  // handed it out before using it as an object.
  CBrmArchiveService::FreeArchiveObject(reinterpret_cast<IBrmArchiveObject*>(&parsed));  // not an instance
  EXPECT_EQ(0, CBrmArchiveService::ReadPackageDefineFile(CStringT<wchar_t>(L"C:\\no such folder\\x.xml")));

  // A helper for an unknown package can still be constructed. It reports the failure through null
  // results, while its package name is an empty string that can be used without a null check.
  Brm::CBrmArchiveObjHelper none("no.such.package");
  EXPECT_EQ(nullptr, none.GetWritterObj());
  EXPECT_EQ(nullptr, none.Flattern());
  EXPECT_STREQ(L"", none.GetPackageName().c_str());
  // The pointer is valid here and only the length is zero, which must leave the helper without a
  // reader.
  Brm::CBrmArchiveObjHelper empty(bytes, 0);
  EXPECT_EQ(nullptr, empty.GetReaderObj());
}

// An instance belongs to whoever made or parsed it until they free it:
// clearing the instances must not pull one from under its holder, whether
// it is being written or was read.
TEST_F(ArchiveText, ClearingTheInstancesLeavesLiveOnesToTheirHolders) {
  // Version 5 is asked for by number and picks the second definition; the parsed object uses
  // version 3, so the two live instances come from different definitions.
  IBrmArchiveObject* made = CBrmArchiveService::MakeObject(CStringT<wchar_t>(L"test.versions"), 5);
  IBrmArchiveObject* parsed = Parse("<test.versions x=\"9\" version=\"3\" />");
  ASSERT_NE(nullptr, made);
  ASSERT_NE(nullptr, parsed);
  // The clearing falls between creating and flattening. Both objects must still print their values
  // afterwards, and freeing them must still work.
  Brm::Archive::CBrmArchiveServiceImp::GetImp().ClearAllDuplicatedPackage();
  EXPECT_EQ("<test.versions x=\"0\" version=\"5\" />", Flatten(made));
  EXPECT_EQ("<test.versions x=\"9\" version=\"3\" />", Flatten(parsed));
  CBrmArchiveService::FreeArchiveObject(made);
  CBrmArchiveService::FreeArchiveObject(parsed);
}

TEST_F(ArchiveText, ParsesFiles) {
  test_support::TempFolder folder;
  const std::wstring path = folder / L"message.xml";
  ASSERT_TRUE(test_support::WriteBytes(path, "<test.versions x=\"7\" version=\"5\" />"));
  IBrmArchiveObject* parsed =
      CBrmArchiveService::ParseFile(CStringT<wchar_t>(path.c_str()), IBrmArchiveStream::XmlStream);
  EXPECT_EQ("<test.versions x=\"7\" version=\"5\" />", Flatten(parsed));
  CBrmArchiveService::FreeArchiveObject(parsed);
  // The same file was parsed a moment ago, so the null here comes from the stream type alone.
  EXPECT_EQ(nullptr, CBrmArchiveService::ParseFile(CStringT<wchar_t>(path.c_str()),
                                                   IBrmArchiveStream::ReservedStream));
}

// TinyXML recurses once per nesting level and ends the process at about
// 10,000; such text must be refused before it reaches the parser.
TEST_F(ArchiveText, DeepNestingIsRefused) {
  // The tags are balanced, so the text is well formed and its depth is the reason to refuse it.
  std::string deep;
  for (int i = 0; i < 10000; ++i) deep += "<item>";
  for (int i = 0; i < 10000; ++i) deep += "</item>";
  EXPECT_EQ(nullptr, Parse("<test.loop>" + deep + "</test.loop>"));
  // None of these tags is closed, despite the variable's name. A recursive parser would already
  // have gone down 10,000 levels before it could notice the missing end tags.
  std::string selfClosing = "<test.loop>";
  for (int i = 0; i < 10000; ++i) selfClosing += "<a>";
  EXPECT_EQ(nullptr, Parse(selfClosing));

  test_support::TempFolder folder;
  const std::wstring path = folder / L"deep.xml";
  // The same depth is tried through the two file routes, definitions and messages, since each must
  // apply the limit and not only ParseStream.
  ASSERT_TRUE(test_support::WriteBytes(path, "<Packages>" + deep + "</Packages>"));
  EXPECT_EQ(0, CBrmArchiveService::ReadPackageDefineFile(CStringT<wchar_t>(path.c_str())));
  EXPECT_EQ(nullptr,
            CBrmArchiveService::ParseFile(CStringT<wchar_t>(path.c_str()), IBrmArchiveStream::XmlStream));

  // Sixty-four levels are still read; sixty-five are not.
  for (int levels : {64, 65}) {
    SCOPED_TRACE(levels);
    std::string nested = "<test.loop><item v=\"1\">";
    // The package element is level 1 and the item level 2, so the loop adds levels - 2 more: 62
    // for 64 levels and 63 for 65. The x elements are not in the definition, yet at 64 levels they
    // do not make the parse fail.
    for (int i = 2; i < levels; ++i) nested += "<x>";
    for (int i = 2; i < levels; ++i) nested += "</x>";
    nested += "</item></test.loop>";
    IBrmArchiveObject* parsed = Parse(nested);
    EXPECT_EQ(levels <= 64, parsed != nullptr);
    CBrmArchiveService::FreeArchiveObject(parsed);
  }
}

// TinyXML looks for a duplicate of each attribute among those before it on
// the element, so the work grows with the square of their number: an
// element may carry at most kMaxXmlAttributes, wherever it stands.
TEST_F(ArchiveText, ElementsWithTooManyAttributesAreRefused) {
  // Numbers the names a0, a1, a2 and so on, so that no two are equal; a repeated name would be
  // refused for a different reason.
  auto attributes = [](unsigned int count) {
    std::string text;
    for (unsigned int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"\"";
    return text;
  };
  const unsigned int most = Brm::kMaxXmlAttributes;
  // On the package element x counts too, so most - 1 generated attributes reach the cap there. The
  // child element e is not in the definition, yet its attributes are counted all the same.
  const struct {
    const char* where;
    std::string text;
    bool parses;
  } cases[] = {
      {"package element, at the cap", "<test.versions x=\"1\"" + attributes(most - 1) + " />", true},
      {"package element, one more", "<test.versions x=\"1\"" + attributes(most) + " />", false},
      {"child element, at the cap", "<test.versions x=\"1\"><e" + attributes(most) + " /></test.versions>",
       true},
      {"child element, one more", "<test.versions x=\"1\"><e" + attributes(most + 1) + " /></test.versions>",
       false},
      {"child element, 100,000", "<test.versions x=\"1\"><e" + attributes(100000) + " /></test.versions>",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    IBrmArchiveObject* parsed = Parse(c.text);
    EXPECT_EQ(c.parses, parsed != nullptr);
    CBrmArchiveService::FreeArchiveObject(parsed);
  }
}

// The parser's work grows with the elements and attributes of a text,
// whatever its size: one text may hold at most kMaxXmlNodes of them.
TEST_F(ArchiveText, TextsWithTooManyNodesAreRefused) {
  // Each item costs two nodes, the element and its v. Were the cap 10, there would be (10 - 2) / 2
  // = 4 items, and 2 + 2 * 4 = 10 fills it exactly.
  const unsigned int items = (Brm::kMaxXmlNodes - 2) / 2;  // the package element and its version
  // An odd cap would be rounded down by the division, leaving the text one short and the "one node
  // more" case within the limit. This stops the test if the constant is ever changed that way.
  ASSERT_EQ(Brm::kMaxXmlNodes, 2 + 2 * items);
  // The case beyond the cap has the same number of elements; its first item merely gains an
  // attribute w, so attributes must count as nodes as well.
  for (const bool oneMore : {false, true}) {
    SCOPED_TRACE(oneMore ? "one node more" : "at the cap");
    std::string text = "<test.loop version=\"-1\">";
    for (unsigned int i = 0; i < items; ++i)
      text += i == 0 && oneMore ? "<item v=\"1\" w=\"2\"/>" : "<item v=\"1\"/>";
    text += "</test.loop>";
    IBrmArchiveObject* parsed = Parse(text);
    EXPECT_EQ(!oneMore, parsed != nullptr);
    CBrmArchiveService::FreeArchiveObject(parsed);
  }
}

// TinyXML reads a quoted version, encoding or standalone value of a
// declaration up to its closing quote, past the first ">". Text that looks
// like one attribute value to a reader ending the declaration at its first
// ">" is, to TinyXML, the end of the declaration and then elements: nesting
// hidden that way must be refused like any other.
TEST_F(ArchiveText, NestingHiddenBehindADeclarationIsRefused) {
  // TinyXML's declaration ends at the ">" of <s>; the message follows.
  auto nested = [](int levels) {
    // Single quotes are used inside because the whole text is placed in a double-quoted value,
    // which a double quote would end early. Levels count from test.loop as 1 and the item as 2, so
    // nested(65) is one level beyond the limit.
    std::string text = "<s><test.loop><item v='1'>";
    for (int i = 2; i < levels; ++i) text += "<x>";
    for (int i = 2; i < levels; ++i) text += "</x>";
    return text + "</item></test.loop>";
  };
  // In the first row TinyXML takes the version value to run up to the quote after a=, then ends
  // the declaration at the ">" of <s> and meets the nested elements. A reader that stops at the
  // first ">" sees a single element r with one long attribute.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a version value that runs on", "<?xml version=\"?><r a=\"" + nested(65) + "\"/>"},
      {"a standalone value that runs on", "<?xml standalone=\"?><r a=\"" + nested(65) + "\"/>"},
      {"a capitalised name", "<?XML VERSION=\"?><r a=\"" + nested(65) + "\"/>"},
      {"a value that starts inside another", "<?xml a=\"x version=\"?><r a=\"" + nested(65) + "\"/>"},
      {"a value after a byte-order mark",
       "\xEF\xBB\xBF<?xml \xEF\xBB\xBFversion=\"?><r a=\"" + nested(65) + "\"/>"},
      {"10,000 levels", "<?xml version=\"?><r a=\"" + nested(10000) + "\"/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IBrmArchiveObject* parsed = Parse(c.text);
    EXPECT_EQ(nullptr, parsed);
    // Passes null when the text was refused as expected; if one was read after all, its object is
    // still released.
    CBrmArchiveService::FreeArchiveObject(parsed);
  }
  // Ordinary declarations are still read.
  for (const char* declaration : {"<?xml version=\"1.0\"?>", "<?xml version='1.0' encoding='UTF-8'?>",
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"}) {
    SCOPED_TRACE(declaration);
    // substr(3) drops the leading "<s>", leaving a plain message of three levels after the
    // declaration.
    IBrmArchiveObject* parsed = Parse(std::string(declaration) + nested(3).substr(3));
    EXPECT_NE(nullptr, parsed);
    CBrmArchiveService::FreeArchiveObject(parsed);
  }
}

// The rows are built around <test.versions x="1" />, which parses by itself, so each is refused
// for the one thing added or damaged.
TEST_F(ArchiveText, MalformedTextIsRefused) {
  const char* cases[] = {
      "<test.versions x=\"1\"",                                // truncated
      "<test.versions x=\"1\" x=\"2\" />",                     // TinyXML's error is a failure
      "<test.versions x=\"1\" /><",                            // a stray "<" after the element
      "<test.versions x=1 />",                                 // unquoted value
      "<test.versions x=\"1\"></other>",                       // mismatched end tag
      "<test.versions x=\"1\"><![CDATA[x]]></test.versions>",  // CDATA
      "<!DOCTYPE a><test.versions x=\"1\" />",                 // DOCTYPE
      "text<test.versions x=\"1\" />",                         // text outside any element
      "<?xml a=\"><x>\"?><test.versions x=\"1\" />",           // a declaration that hides a tag
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(nullptr, Parse(text));
  }
  // What the archive's own texts may hold is read.
  IBrmArchiveObject* parsed =
      Parse("\xEF\xBB\xBF<?xml version=\"1.0\"?> <!-- c --> <test.versions x=\"1\"> t </test.versions>");
  // A byte-order mark, a declaration, a comment and text inside the element are accepted together,
  // which keeps the refusals above from becoming too broad.
  EXPECT_NE(nullptr, parsed);
  CBrmArchiveService::FreeArchiveObject(parsed);
}

// 100,000 damaged payloads of real messages: each is refused or read, and the
// process lives on.
TEST_F(ArchiveText, MutatedPayloadsNeverCrash) {
  CQVMBMessage_Assistant_SIP_InBoundCallPushPickupRequest big;
  big.Set_PeerURI(CStringT<char>("sip:someone@example.com"));
  big.Set_CountryCode(4294967295u);
  CQVMBMessage_Assistant_SIP_UpdateIndicatorStatusNotification mixed;
  mixed.Set_CallQuality(0.75f);
  CQVMBMessage_PolicyUpdated small;
  // These characters are escaped in the payload, so the damage can also strike inside references
  // such as &amp;.
  small.Set_packed_settings(CStringT<char>("a&b<c>"));
  std::vector<std::string> seeds;
  // The three message types are reached through their common base, so one loop can turn them into
  // seed texts.
  for (Brm::Archive::BrmMessageTemplate_0* message :
       std::vector<Brm::Archive::BrmMessageTemplate_0*>{&big, &mixed, &small}) {
    Brm::BrmMQ_Msg* frame = message->MakeMsg(-1);
    ASSERT_NE(nullptr, frame);
    seeds.push_back(Payload(frame));
    Brm::CBrmMessageHelper::FreeMsg(frame);
  }
  const char* inserts[] = {"<",     ">",   "\"",   "'",  "</", "/>", "&",
                           "&#x0;", "<a>", "<!--", "<?", "\0", "=",  " "};
  // The seed is fixed and the standard defines the output of mt19937, so a failing round can be
  // reproduced.
  std::mt19937 random(20261214);
  int parsed = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string text = seeds[i % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 4);
    // An earlier edit may have emptied the text; without this check the remainder by its size
    // would divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text[at] = static_cast<char>(text[at] ^ (1 << (random() % 8)));
          break;
        case 1:
          // Asks for 1 to 8 bytes; std::string cuts the count short at the end of the text.
          text.erase(at, 1 + random() % 8);
          break;
        case 2:
          text.insert(at, inserts[random() % (sizeof(inserts) / sizeof(inserts[0]))]);
          break;
        default:
          // Cuts the text at a random point, possibly to nothing, so MakeMessage below must return
          // a frame even for zero bytes.
          text.resize(at);
          break;
      }
    }
    Brm::BrmMQ_Msg* frame = Brm::BrmMQ_Msg::MakeMessage(reinterpret_cast<const unsigned char*>(text.data()),
                                                        static_cast<unsigned int>(text.size()), 40184);
    ASSERT_NE(nullptr, frame);
    // A new receiver for each round keeps values read from one text out of the next.
    CQVMBMessage_Assistant_SIP_UpdateIndicatorStatusNotification receiver;
    parsed += receiver.ParseMsg(frame);
    Brm::CBrmMessageHelper::FreeMsg(frame);
  }
  // Some damage leaves the text readable (a changed value); most does not.
  EXPECT_GT(parsed, 0);
  // Together the two bounds show that both outcomes occurred; a parser that refused or accepted
  // everything would fail here.
  EXPECT_LT(parsed, 100000);
}

}  // namespace
