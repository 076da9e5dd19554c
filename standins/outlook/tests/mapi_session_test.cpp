// The MAPI session behind NameSpace.MAPIOBJECT and its address book,
// answering from a directory file, called as the add-in calls them.
#include "mapi_session.h"

#include <gtest/gtest.h>
#include <mapiguid.h>
#include <mapix.h>

#include <cstring>
#include <string>

#include "mapi_base.h"
#include "test_support/files.h"
#include "test_support/temp_folder.h"

using Microsoft::WRL::ComPtr;

namespace {

// The tests rely on details here: "Lee" begins a word in two names, Bob has no proxy addresses,
// and there are three entries in all.
const char kDirectory[] = R"([
  {"displayName": "Ann Lee", "emailAddress": "/o=Org/cn=ann", "smtpAddress": "ann@example.com",
   "proxyAddresses": ["SMTP:ann@example.com", "sip:ann@example.com"]},
  {"displayName": "Bob Leeds", "emailAddress": "/o=Org/cn=bob", "smtpAddress": "bob@example.com"},
  {"displayName": "Room 4", "emailAddress": "/o=Org/cn=room4"}
])";

// FreePadrlist and FreeProws, which Wine's mapi32 lacks: each entry's or
// row's values, then the list.
void FreeAdrList(LPADRLIST list) {
  if (list == nullptr) return;
  // The values are blocks of their own, and the list holds the pointers to them, so it is freed
  // last.
  for (ULONG i = 0; i < list->cEntries; ++i) ::MAPIFreeBuffer(list->aEntries[i].rgPropVals);
  ::MAPIFreeBuffer(list);
}
void FreeRowSet(LPSRowSet rows) {
  if (rows == nullptr) return;
  for (ULONG i = 0; i < rows->cRows; ++i) ::MAPIFreeBuffer(rows->aRow[i].lpProps);
  ::MAPIFreeBuffer(rows);
}

// Gives each test a session and an open address book over a directory file written just before.
class MapiSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring path = folder_ / L"directory.json";
    // The file has to exist before the session is made from its path.
    ASSERT_TRUE(test_support::WriteBytes(path, kDirectory));
    ComPtr<IUnknown> unknown = CreateMapiSession(path);
    ASSERT_TRUE(unknown);
    ASSERT_EQ(unknown->QueryInterface(IID_IMAPISession, reinterpret_cast<void**>(session_.GetAddressOf())),
              S_OK);
    ASSERT_EQ(session_->OpenAddressBook(0, nullptr, AB_NO_DIALOG, book_.GetAddressOf()), S_OK);
  }

  // Resolves `name` as the add-in does; the resolved entry's properties in
  // `list` (freed by the caller with FreeAdrList).
  HRESULT Resolve(const wchar_t* name, LPADRLIST* list) {
    // The entry's values get a block of their own, apart from the list, because ResolveName may
    // replace them with the resolved entry's longer set.
    LPADRLIST entries = nullptr;
    ::MAPIAllocateBuffer(CbNewADRLIST(1), reinterpret_cast<void**>(&entries));
    entries->cEntries = 1;
    entries->aEntries[0].cValues = 1;
    ::MAPIAllocateBuffer(sizeof(SPropValue), reinterpret_cast<void**>(&entries->aEntries[0].rgPropVals));
    entries->aEntries[0].rgPropVals[0].ulPropTag = PR_DISPLAY_NAME_W;
    // In bytes with the NUL: "ann" takes 4 * 2 = 8. The text is allocated as part of the values'
    // block, so freeing that block frees it too.
    const size_t bytes = (wcslen(name) + 1) * sizeof(wchar_t);
    ::MAPIAllocateMore(static_cast<ULONG>(bytes), entries->aEntries[0].rgPropVals,
                       reinterpret_cast<void**>(&entries->aEntries[0].rgPropVals[0].Value.lpszW));
    std::memcpy(entries->aEntries[0].rgPropVals[0].Value.lpszW, name, bytes);
    *list = entries;
    // `*list` is set before this call, so the caller has a list to free when the name does not
    // resolve as well.
    return book_->ResolveName(0, MAPI_UNICODE, nullptr, entries);
  }

  // Compares the whole tag, type included, so a property returned as PT_ERROR is not found. The
  // result points into `values`.
  static const SPropValue* Find(const SPropValue* values, ULONG count, ULONG tag) {
    for (ULONG i = 0; i < count; ++i) {
      if (values[i].ulPropTag == tag) return &values[i];
    }
    return nullptr;
  }

  // Declared first and so destroyed last, after the book and the session are released.
  test_support::TempFolder folder_;  // holds the directory file
  ComPtr<IMAPISession> session_;
  ComPtr<IAddrBook> book_;
};

TEST_F(MapiSessionTest, ResolveNameAndOpenEntryGiveTheSmtpAndProxyAddresses) {
  LPADRLIST list = nullptr;
  // Lower case on purpose: the match ignores case, and no other entry has a word beginning with
  // "ann".
  ASSERT_EQ(Resolve(L"ann", &list), S_OK);
  const ADRENTRY& entry = list->aEntries[0];
  const SPropValue* name = Find(entry.rgPropVals, entry.cValues, PR_DISPLAY_NAME_W);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->Value.lpszW, L"Ann Lee");
  // `name` and `entryId` point into the list, so it is freed at the end of the test, after
  // OpenEntry has used the ID.
  const SPropValue* entryId = Find(entry.rgPropVals, entry.cValues, PR_ENTRYID);
  ASSERT_NE(entryId, nullptr);

  ULONG type = 0;
  ComPtr<IUnknown> object;
  ASSERT_EQ(book_->OpenEntry(entryId->Value.bin.cb, reinterpret_cast<LPENTRYID>(entryId->Value.bin.lpb),
                             nullptr, MAPI_BEST_ACCESS, &type, object.GetAddressOf()),
            S_OK);
  EXPECT_EQ(type, static_cast<ULONG>(MAPI_MAILUSER));
  ComPtr<IMailUser> user;
  ASSERT_EQ(object->QueryInterface(IID_IMailUser, reinterpret_cast<void**>(user.GetAddressOf())), S_OK);
  // GetProps answers in the order of these tags: values[0] is the SMTP address, values[1] the
  // proxy addresses.
  SizedSPropTagArray(2, tags) = {2, {kTagSmtpAddressW, kTagProxyAddressesW}};
  ULONG count = 0;
  LPSPropValue values = nullptr;
  // S_OK, and not MAPI_W_ERRORS_RETURNED, means both properties were found.
  ASSERT_EQ(user->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), MAPI_UNICODE, &count, &values), S_OK);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(values[0].Value.lpszW, L"ann@example.com");
  ASSERT_EQ(values[1].Value.MVszW.cValues, 2u);
  EXPECT_STREQ(values[1].Value.MVszW.lppszW[1], L"sip:ann@example.com");
  ::MAPIFreeBuffer(values);
  FreeAdrList(list);
}

TEST_F(MapiSessionTest, ResolveNameReportsNoMatchAndAmbiguity) {
  LPADRLIST list = nullptr;
  EXPECT_EQ(Resolve(L"Nobody", &list), MAPI_E_NOT_FOUND);
  EXPECT_EQ(list->aEntries[0].cValues, 1u);  // left as it was
  FreeAdrList(list);
  // The first list was freed above, since Resolve puts a new one into the same pointer.
  EXPECT_EQ(Resolve(L"Lee", &list), MAPI_E_AMBIGUOUS_RECIP);  // Ann Lee and Bob Leeds
  FreeAdrList(list);
}

TEST_F(MapiSessionTest, TheDefaultDirectoryAnswersARestrictedQuery) {
  ULONG size = 0;
  LPENTRYID dirId = nullptr;
  // The caller owns the returned ID and frees it with MAPIFreeBuffer once the directory is open.
  ASSERT_EQ(book_->GetDefaultDir(&size, &dirId), S_OK);
  ULONG type = 0;
  ComPtr<IUnknown> object;
  ASSERT_EQ(book_->OpenEntry(size, dirId, nullptr, MAPI_BEST_ACCESS, &type, object.GetAddressOf()), S_OK);
  ::MAPIFreeBuffer(dirId);
  EXPECT_EQ(type, static_cast<ULONG>(MAPI_ABCONT));
  ComPtr<IABContainer> container;
  ASSERT_EQ(object->QueryInterface(IID_IABContainer, reinterpret_cast<void**>(container.GetAddressOf())),
            S_OK);
  ComPtr<IMAPITable> table;
  ASSERT_EQ(container->GetContentsTable(MAPI_UNICODE, table.GetAddressOf()), S_OK);
  // The column order set here is the order of lpProps in the rows below.
  SizedSPropTagArray(3, columns) = {3, {PR_EMAIL_ADDRESS_W, kTagSmtpAddressW, kTagProxyAddressesW}};
  ASSERT_EQ(table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0), S_OK);

  // An equality test on PR_ANR_W asks for ambiguous name resolution, not for a stored property
  // with that value. The restriction holds a pointer to `anr`, so both must live through the
  // Restrict call.
  SPropValue anr = {};
  anr.ulPropTag = PR_ANR_W;
  anr.Value.lpszW = const_cast<LPWSTR>(L"bob@example.com");
  SRestriction restriction = {};
  restriction.rt = RES_PROPERTY;
  restriction.res.resProperty.relop = RELOP_EQ;
  restriction.res.resProperty.ulPropTag = PR_ANR_W;
  restriction.res.resProperty.lpProp = &anr;
  ASSERT_EQ(table->Restrict(&restriction, 0), S_OK);
  LPSRowSet rows = nullptr;
  // 32 is an upper bound; one entry matches.
  ASSERT_EQ(table->QueryRows(32, TBL_NOADVANCE, &rows), S_OK);
  ASSERT_EQ(rows->cRows, 1u);
  // A column without a value keeps its place, so the count stays 3 and indexes stay valid.
  ASSERT_EQ(rows->aRow[0].cValues, 3u);
  EXPECT_STREQ(rows->aRow[0].lpProps[0].Value.lpszW, L"/o=Org/cn=bob");
  EXPECT_STREQ(rows->aRow[0].lpProps[1].Value.lpszW, L"bob@example.com");
  // Bob has no proxy addresses: the column says so.
  EXPECT_EQ(PROP_TYPE(rows->aRow[0].lpProps[2].ulPropTag), static_cast<ULONG>(PT_ERROR));
  FreeRowSet(rows);

  // TBL_NOADVANCE kept the position: the same row comes again.
  ASSERT_EQ(table->QueryRows(32, 0, &rows), S_OK);
  EXPECT_EQ(rows->cRows, 1u);
  FreeRowSet(rows);
  // The call before moved past the one row. The end of the table is S_OK with an empty row set,
  // not an error, and that set is freed too.
  ASSERT_EQ(table->QueryRows(32, 0, &rows), S_OK);
  EXPECT_EQ(rows->cRows, 0u);
  FreeRowSet(rows);

  // Without a restriction every entry is a row; other restrictions are refused.
  ASSERT_EQ(table->Restrict(nullptr, 0), S_OK);
  ULONG count = 0;
  ASSERT_EQ(table->GetRowCount(0, &count), S_OK);
  EXPECT_EQ(count, 3u);
  // Just the type is changed; the refusal is expected from that alone.
  restriction.rt = RES_AND;
  EXPECT_EQ(table->Restrict(&restriction, 0), MAPI_E_TOO_COMPLEX);
}

TEST_F(MapiSessionTest, UnservedMethodsAnswerNoSupportAndForeignIdsAreRefused) {
  EXPECT_EQ(session_->Logoff(0, 0, 0), MAPI_E_NO_SUPPORT);
  LPMAPITABLE table = nullptr;
  EXPECT_EQ(session_->GetMsgStoresTable(0, &table), MAPI_E_NO_SUPPORT);
  EXPECT_EQ(book_->SetDefaultDir(0, nullptr), MAPI_E_NO_SUPPORT);
  BYTE foreign[24] = {};
  ULONG type = 0;
  // A plain pointer will do here, as both calls are expected to fail and leave nothing to release.
  IUnknown* object = nullptr;
  EXPECT_EQ(
      book_->OpenEntry(sizeof foreign, reinterpret_cast<LPENTRYID>(foreign), nullptr, 0, &type, &object),
      MAPI_E_UNKNOWN_ENTRYID);
  // Three bytes are fewer than the four flag bytes an entry ID begins with, so the length must be
  // checked before the content is read.
  EXPECT_EQ(book_->OpenEntry(3, reinterpret_cast<LPENTRYID>(foreign), nullptr, 0, &type, &object),
            MAPI_E_UNKNOWN_ENTRYID);
}

// Not a MapiSessionTest: that fixture's SetUp would write a directory that can be read.
TEST(MapiSessionLoadTest, AnUnreadableDirectoryGivesAnEmptyBook) {
  // For both paths the session, its address book and the default directory still open with S_OK,
  // so the add-in sees no load error.
  for (const std::wstring& path : {std::wstring(L"Z:\\no\\such\\directory.json"), std::wstring()}) {
    ComPtr<IUnknown> unknown = CreateMapiSession(path);
    ComPtr<IMAPISession> session;
    ASSERT_EQ(unknown->QueryInterface(IID_IMAPISession, reinterpret_cast<void**>(session.GetAddressOf())),
              S_OK);
    ComPtr<IAddrBook> book;
    ASSERT_EQ(session->OpenAddressBook(0, nullptr, AB_NO_DIALOG, book.GetAddressOf()), S_OK);
    ULONG size = 0;
    LPENTRYID dirId = nullptr;
    ASSERT_EQ(book->GetDefaultDir(&size, &dirId), S_OK);
    ::MAPIFreeBuffer(dirId);
  }
}

}  // namespace
