// The archive's in-memory model: values, paths, nodes, writer and reader.
#include <brm/messaging/archive.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Brm::CBrmArchivePath;
using Brm::CBrmArchiveVarivant;
using Brm::CStringT;
using Brm::Archive::CBrmArchiveTreeNode;

// A meeting-client object that counts its references.
class CountedObject : public Brm::IBrmRefableObject {
 public:
  // Release only counts and does not delete, so the object can live on the stack and its count can
  // be read after the last release.
  void Reserved() override {}
  long AddRef() override { return ++references; }
  long Release() override { return --references; }
  // Starts at 1 for the reference held by the creator, which SetObject then takes over.
  long references = 1;
};

// Makes Clear public so that a test can call it directly.
class ProbeValue : public CBrmArchiveVarivant {
 public:
  using CBrmArchiveVarivant::Clear;
};

TEST(ArchiveValue, NewValueIsEmpty) {
  CBrmArchiveVarivant value;
  EXPECT_EQ(CBrmArchiveVarivant::ArchNone, value.GetDataType());
  EXPECT_EQ(0, value.GetInt32());
  EXPECT_EQ(nullptr, value.GetString());
  EXPECT_EQ(nullptr, value.GetObjectW());
}

TEST(ArchiveValue, Strings) {
  CBrmArchiveVarivant value;
  // A null text still gives the value the string kind, so "string without text" stays distinct
  // both from a new value and from the empty string set next.
  value.SetString(nullptr);
  EXPECT_EQ(CBrmArchiveVarivant::ArchString, value.GetDataType());
  EXPECT_EQ(nullptr, value.GetString());
  value.SetString(L"");
  ASSERT_NE(nullptr, value.GetString());
  EXPECT_STREQ(L"", value.GetString());
  value.SetString(L"abc");
  // The buffer ends in at least five NUL units.
  const wchar_t* text = value.GetString();
  EXPECT_STREQ(L"abc", text);
  // Indices 3 to 7 are the five units after the three letters.
  for (int i = 3; i < 8; ++i) EXPECT_EQ(L'\0', text[i]);
  // Setting a value from its own text keeps it.
  value.SetString(value.GetString());
  EXPECT_STREQ(L"abc", value.GetString());
  CBrmArchiveVarivant copy(value);
  // The copy has a buffer of its own; a shared one would be released by both values.
  EXPECT_NE(value.GetString(), copy.GetString());
  EXPECT_STREQ(L"abc", copy.GetString());
}

// A value read as another kind is refused, never reinterpreted: an integer
// is never handed out as a text pointer.
TEST(ArchiveValue, WrongKindReadsNothing) {
  CBrmArchiveVarivant value;
  value.SetInt32(0x12345678);
  EXPECT_EQ(nullptr, value.GetString());
  EXPECT_EQ(nullptr, value.GetObjectW());
  // Even the unsigned type of the same width is refused. A refused read gives 0, just as a stored
  // zero does, so only GetDataType tells them apart.
  EXPECT_EQ(0u, value.GetUInt32());
  EXPECT_EQ(0, value.GetInt64());
  EXPECT_EQ(0x12345678, value.GetInt32());
  value.SetString(L"x");
  EXPECT_EQ(0, value.GetInt32());
  EXPECT_EQ(0.0, value.GetDouble());
  value.SetDouble(2.5);
  EXPECT_EQ(0.0f, value.GetFloat());
  EXPECT_EQ(2.5, value.GetDouble());
}

TEST(ArchiveValue, ObjectIsReleasedOncePerReference) {
  CountedObject object;
  {
    ProbeValue value;
    // The count stays at 1 here, as no new reference is added.
    value.SetObject(&object);  // takes the caller's reference
    EXPECT_EQ(CBrmArchiveVarivant::ArchObject, value.GetDataType());
    EXPECT_EQ(&object, value.GetObjectW());
    {
      CBrmArchiveVarivant copy(value);
      CBrmArchiveVarivant assigned;
      assigned = value;
      // One reference for the original, one for the copy and one for the assigned value make 3;
      // leaving the block gives the last two back.
      EXPECT_EQ(3, object.references);
    }
    EXPECT_EQ(1, object.references);
    // Storing another kind must first release the held object, or its reference would be lost.
    value.SetInt32(5);
    EXPECT_EQ(0, object.references);
    EXPECT_EQ(nullptr, value.GetObjectW());
    // The value gave up the last reference above, so the count is set by hand to stand for a new
    // one.
    object.references = 1;
    value.SetObject(&object);
    value.Clear();
    EXPECT_EQ(0, object.references);
    EXPECT_EQ(CBrmArchiveVarivant::ArchNone, value.GetDataType());
  }
  // The value was cleared before it was destroyed; a second release by the destructor would bring
  // the count to -1.
  EXPECT_EQ(0, object.references);
}

TEST(ArchivePath, Names) {
  CBrmArchivePath empty((CStringT<wchar_t>()));
  EXPECT_EQ(0u, empty.Depth());
  empty.PopName();
  EXPECT_EQ(0u, empty.Depth());
  EXPECT_STREQ(L"", empty.LastName().c_str());

  CBrmArchivePath path((CStringT<wchar_t>(L"a/b")));
  EXPECT_EQ(1u, path.Depth());  // never split
  path.AppendName(CStringT<wchar_t>(L"y"));
  EXPECT_STREQ(L"y", path.LastName().c_str());
  // An index past the end gives an empty name instead of failing.
  EXPECT_STREQ(L"", path.NameAt(5).c_str());
  CStringT<wchar_t> out(L">");
  path.ToString(CStringT<wchar_t>(L"/"), out);
  // ToString appends to what is already in the string and puts the separator after each name, the
  // last included: ">" then "a/b/" then "y/".
  EXPECT_STREQ(L">a/b/y/", out.c_str());
}

// A package root with the leaves of the reader and writer tests.
CBrmArchiveTreeNode* MakeRoot() {
  CBrmArchiveTreeNode* root = new CBrmArchiveTreeNode();
  root->SetAsContainer(1);
  root->SetName(CStringT<wchar_t>(L"pkg"));
  const struct {
    const wchar_t* name;
    void (*set)(CBrmArchiveVarivant&);
  } leaves[] = {
      {L"i", [](CBrmArchiveVarivant& v) { v.SetInt32(0); }},
      {L"u", [](CBrmArchiveVarivant& v) { v.SetUInt32(7); }},
      {L"b", [](CBrmArchiveVarivant& v) { v.SetBool(2); }},
      {L"s", [](CBrmArchiveVarivant& v) { v.SetString(nullptr); }},
      {L"l", [](CBrmArchiveVarivant& v) { v.SetInt64(0); }},
  };
  for (const auto& leaf : leaves) {
    CBrmArchiveTreeNode* node = new CBrmArchiveTreeNode();
    node->SetName(CStringT<wchar_t>(leaf.name));
    // The setter also fixes the kind of the leaf, which decides the typed reads and writes that
    // will be accepted later.
    leaf.set(node->GetData());
    root->AppendChild(node);
  }
  return root;
}

TEST(ArchiveNode, ChildrenAndPaths) {
  CBrmArchiveTreeNode* root = MakeRoot();
  // This node was not made a container, so it refuses children. AppendChild takes the node over
  // even when it fails, and the caller must not delete it again.
  CBrmArchiveTreeNode* leaf = new CBrmArchiveTreeNode();
  EXPECT_EQ(0, leaf->AppendChild(new CBrmArchiveTreeNode()));  // deleted
  EXPECT_EQ(0, leaf->AppendChild(nullptr));
  EXPECT_EQ(nullptr, leaf->GetFirstChild(CStringT<wchar_t>()));
  delete leaf;

  EXPECT_EQ(nullptr, root->GetLeafItem(CBrmArchivePath(CStringT<wchar_t>())));  // the root itself
  EXPECT_NE(nullptr, root->GetLeafItem(CBrmArchivePath(CStringT<wchar_t>(L"u"))));
  EXPECT_EQ(nullptr, root->GetTrunkItem(CBrmArchivePath(CStringT<wchar_t>(L"u"))));
  EXPECT_EQ(nullptr, root->GetLeafItem(CBrmArchivePath(CStringT<wchar_t>(L"U"))));  // case-sensitive
  EXPECT_EQ(root, root->GetTrunkItem(CBrmArchivePath(CStringT<wchar_t>())));

  // A repeated container: copies appended to the parent, found by name.
  CBrmArchiveTreeNode* group = new CBrmArchiveTreeNode();
  group->SetAsContainer(1);
  group->SetName(CStringT<wchar_t>(L"g"));
  root->AppendChild(group);
  EXPECT_EQ(nullptr, group->DuplicateNode(nullptr));
  // A leaf is refused as the parent; the check with GetLeafItem makes sure that u exists before it
  // is passed.
  EXPECT_EQ(nullptr, group->DuplicateNode(root->GetLeafItem(CBrmArchivePath(CStringT<wchar_t>(L"u")))
                                              ? root->GetFirstChild(CStringT<wchar_t>(L"u"))
                                              : nullptr));
  // The copy is appended to root and keeps the name g, so it follows group as a sibling and is
  // deleted along with root.
  Brm::IBrmArchiveObject* copy = group->DuplicateNode(root);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(copy, group->GetNextSibling(CStringT<wchar_t>(L"g")));
  EXPECT_EQ(0, static_cast<CBrmArchiveTreeNode*>(copy)->IsParsed());
  delete root;
}

TEST(ArchiveWriterReader, TypedAccess) {
  CBrmArchiveTreeNode* root = MakeRoot();
  // Writer and reader work on the same tree, so a write is visible to the next read without
  // flattening.
  Brm::CBrmArchiveObjWritter writer(root);
  Brm::CBrmArchiveObjReader reader(root);

  const int five = 5;
  EXPECT_EQ(0, writer.WriteInt32(nullptr, &five));
  // The read of u below still gives 7, which shows that the refused write changed nothing.
  EXPECT_EQ(0, writer.WriteInt32("u", &five));  // a UInt32 leaf is not an Int32 one
  unsigned int u = 0;
  EXPECT_EQ(1, reader.ReadUInt32("u", &u));
  EXPECT_EQ(7u, u);
  EXPECT_EQ(1, writer.WriteInt32("i", &five));
  __int64 wide = 99;
  // A refused read leaves the target alone, so wide keeps its 99.
  EXPECT_EQ(0, reader.ReadInt64("i", &wide));
  EXPECT_EQ(99, wide);
  EXPECT_EQ(5, reader.ReadInt32Value("i"));
  // An unknown name gives -1 but a null name gives 0, and a leaf may hold either number as well.
  EXPECT_EQ(-1, reader.ReadInt32Value("missing"));
  EXPECT_EQ(0, reader.ReadInt32Value(nullptr));

  // Starts as true so that the false seen afterwards must have been written by ReadBool.
  bool flag = true;
  EXPECT_EQ(1, reader.ReadBool("b", &flag));  // 2 is not 1
  EXPECT_FALSE(flag);

  CStringT<char> text("keep");
  EXPECT_EQ(1, reader.ReadString("s", &text));  // a leaf without text empties
  EXPECT_STREQ("", text.c_str());
  EXPECT_EQ(1, writer.WriteText("s", nullptr));
  EXPECT_EQ(nullptr, reader.ReadText("s"));
  // Six UTF-8 bytes become four wide characters in the leaf and the same six bytes when read back
  // as a narrow string.
  const CStringT<char> utf8("gr\xC3\xBC\xC3\x9F");
  EXPECT_EQ(1, writer.WriteString("s", &utf8));
  EXPECT_STREQ(L"gr\u00FC\u00DF", reader.ReadText("s"));
  EXPECT_EQ(1, reader.ReadString("s", &text));
  EXPECT_STREQ(utf8.c_str(), text.c_str());

  // The smallest 64-bit number is written as a subtraction because 9223372036854775808 does not
  // fit the signed type before the minus sign is applied.
  const __int64 big = -9223372036854775807LL - 1;
  EXPECT_EQ(1, writer.WriteInt64("l", &big));
  EXPECT_EQ(1, reader.ReadInt64("l", &wide));
  EXPECT_EQ(big, wide);
  EXPECT_EQ(0, writer.WriteInt32("", &five));  // an empty name names no leaf
  delete root;
}

}  // namespace
