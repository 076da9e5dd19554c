// The MAPI message behind an item's MAPIOBJECT, called as the add-in calls
// it: named properties of PS_PUBLIC_STRINGS through OpenProperty streams.
#include "mapi_message.h"

#include <gtest/gtest.h>
#include <mapiguid.h>
#include <mapix.h>

#include <string>

using Microsoft::WRL::ComPtr;

namespace {

// Makes a new message over the shared item state, which lets a test tell saved changes from
// unsaved ones. It uses EXPECT because gtest's ASSERT macros need a function returning void.
ComPtr<IMessage> OpenMessage(const std::shared_ptr<AppointmentState>& item) {
  ComPtr<IUnknown> unknown = CreateMapiMessage(item, StoreEntryId(""));
  ComPtr<IMessage> message;
  EXPECT_TRUE(
      SUCCEEDED(unknown->QueryInterface(IID_IMessage, reinterpret_cast<void**>(message.GetAddressOf()))));
  return message;
}

// The tag of public-strings property `name` (MAPI_CREATE when `create`).
HRESULT NamedTag(IMessage* message, const wchar_t* name, bool create, ULONG* tag) {
  // The casts are there because MAPINAMEID declares its pointers non-const.
  MAPINAMEID id = {};
  id.lpguid = const_cast<GUID*>(&PS_PUBLIC_STRINGS);
  id.ulKind = MNID_STRING;
  id.Kind.lpwstrName = const_cast<LPWSTR>(name);
  LPMAPINAMEID ids[] = {&id};
  LPSPropTagArray tags = nullptr;
  const HRESULT hr = message->GetIDsFromNames(1, ids, create ? MAPI_CREATE : 0, &tags);
  // The pointer decides and not `hr`: with MAPI_W_ERRORS_RETURNED an array comes back too, its tag
  // marked PT_ERROR. Without an array `*tag` keeps the caller's value.
  if (tags) {
    *tag = tags->aulPropTag[0];
    ::MAPIFreeBuffer(tags);
  }
  return hr;
}

HRESULT WriteText(IMessage* message, ULONG tag, const std::wstring& text) {
  ComPtr<IUnknown> unknown;
  // The type is set to PT_UNICODE whatever the tag carried, since a name lookup settles the ID and
  // not the type. MAPI_CREATE lets the stream open for a property that has no value yet.
  HRESULT hr = message->OpenProperty(CHANGE_PROP_TYPE(tag, PT_UNICODE), &IID_IStream, STGM_READWRITE,
                                     MAPI_CREATE | MAPI_MODIFY, unknown.GetAddressOf());
  if (FAILED(hr)) return hr;
  ComPtr<IStream> stream;
  unknown.As(&stream);
  // Write counts bytes: "key-2" is 5 characters and a NUL, so 6 * 2 = 12.
  ULONG written = 0;
  // With its terminating NUL, as the add-in writes it.
  hr = stream->Write(text.c_str(), static_cast<ULONG>((text.size() + 1) * sizeof(wchar_t)), &written);
  if (FAILED(hr)) return hr;
  // Commit hands the text to the message; the item changes with the message's SaveChanges.
  return stream->Commit(STGC_DEFAULT);
}

HRESULT ReadText(IMessage* message, ULONG tag, std::wstring* text) {
  ComPtr<IUnknown> unknown;
  HRESULT hr = message->OpenProperty(CHANGE_PROP_TYPE(tag, PT_UNICODE), &IID_IStream, STGM_READ, 0,
                                     unknown.GetAddressOf());
  if (FAILED(hr)) return hr;
  ComPtr<IStream> stream;
  unknown.As(&stream);
  STATSTG stat = {};
  hr = stream->Stat(&stat, STATFLAG_NONAME);
  if (FAILED(hr)) return hr;
  // cbSize is in bytes: 3000 gives 1500 characters. The string is sized first because Read fills
  // it in place. The callers' comparison expects the size without the NUL that WriteText sent.
  text->assign(static_cast<size_t>(stat.cbSize.QuadPart / sizeof(wchar_t)), L'\0');
  ULONG read = 0;
  return stream->Read(text->data(), static_cast<ULONG>(stat.cbSize.QuadPart), &read);
}

TEST(MapiMessageTest, NamedPropertiesAboveFiveHundredElevenCharactersReadBackWhole) {
  auto item = std::make_shared<AppointmentState>();
  const std::wstring info(1500, L'i');  // well above 511 characters
  const std::wstring link = L"https://meet.example.com/j/123";
  {
    // The inner scope releases this message, so what is read further down has to come from the
    // item.
    ComPtr<IMessage> message = OpenMessage(item);
    ULONG infoTag = 0, linkTag = 0;
    ASSERT_EQ(NamedTag(message.Get(), L"mapi_pmInfo", true, &infoTag), S_OK);
    ASSERT_EQ(NamedTag(message.Get(), L"mapi_pmMeeingLink", true, &linkTag), S_OK);
    EXPECT_NE(PROP_ID(infoTag), PROP_ID(linkTag));
    // MAPI keeps property IDs from 0x8000 up for named properties.
    EXPECT_GE(PROP_ID(infoTag), 0x8000u);
    ASSERT_EQ(WriteText(message.Get(), infoTag, info), S_OK);
    ASSERT_EQ(WriteText(message.Get(), linkTag, link), S_OK);
    ASSERT_EQ(message->SaveChanges(KEEP_OPEN_READWRITE), S_OK);
  }
  // 1500 and not 1501: the NUL written with the text is not stored.
  EXPECT_EQ(item->namedProperties["mapi_pmInfo"].size(), 1500u);
  EXPECT_EQ(item->namedProperties["mapi_pmMeeingLink"], "https://meet.example.com/j/123");

  // A new message of the same item finds them under the same names.
  ComPtr<IMessage> again = OpenMessage(item);
  ULONG tag = 0;
  // Looked up without MAPI_CREATE, so S_OK shows that the name is already known.
  ASSERT_EQ(NamedTag(again.Get(), L"mapi_pmInfo", false, &tag), S_OK);
  std::wstring read;
  ASSERT_EQ(ReadText(again.Get(), tag, &read), S_OK);
  EXPECT_EQ(read, info);
}

TEST(MapiMessageTest, DeletePropsRemovesAndUnsavedChangesAreDropped) {
  auto item = std::make_shared<AppointmentState>();
  // Put straight into the item, so the message must find the name without creating it.
  item->namedProperties["mapi_pmMeetingKey"] = "key-1";
  {
    ComPtr<IMessage> message = OpenMessage(item);
    ULONG tag = 0;
    ASSERT_EQ(NamedTag(message.Get(), L"mapi_pmMeetingKey", false, &tag), S_OK);
    ASSERT_EQ(WriteText(message.Get(), tag, L"key-2"), S_OK);
    // Released without SaveChanges.
  }
  // The stream was committed, but its text reached the message alone and went with it.
  EXPECT_EQ(item->namedProperties["mapi_pmMeetingKey"], "key-1");

  ComPtr<IMessage> message = OpenMessage(item);
  ULONG tag = 0;
  ASSERT_EQ(NamedTag(message.Get(), L"mapi_pmMeetingKey", false, &tag), S_OK);
  // The macro declares a tag array with room for one tag; its layout is that of SPropTagArray,
  // hence the cast below.
  SizedSPropTagArray(1, tags) = {1, {CHANGE_PROP_TYPE(tag, PT_UNICODE)}};
  LPSPropProblemArray problems = nullptr;
  ASSERT_EQ(message->DeleteProps(reinterpret_cast<LPSPropTagArray>(&tags), &problems), S_OK);
  // DeleteProps reports properties it could not delete in this array; null means there were none.
  EXPECT_EQ(problems, nullptr);
  std::wstring read;
  // The deletion shows in this message before SaveChanges, which then carries it to the item.
  EXPECT_EQ(ReadText(message.Get(), tag, &read), MAPI_E_NOT_FOUND);
  ASSERT_EQ(message->SaveChanges(KEEP_OPEN_READWRITE), S_OK);
  // count() is used because operator[] would add the missing key.
  EXPECT_EQ(item->namedProperties.count("mapi_pmMeetingKey"), 0u);
}

TEST(MapiMessageTest, NamesAreOnlyCreatedWhenAskedAndOnlyForPublicStrings) {
  auto item = std::make_shared<AppointmentState>();
  ComPtr<IMessage> message = OpenMessage(item);
  ULONG tag = 0;
  // MAPI_W_ERRORS_RETURNED is a warning that SUCCEEDED lets through, so a caller has to look at
  // the tag's type as well.
  EXPECT_EQ(NamedTag(message.Get(), L"neverMadeBefore", false, &tag), MAPI_W_ERRORS_RETURNED);
  EXPECT_EQ(PROP_TYPE(tag), static_cast<ULONG>(PT_ERROR));

  MAPINAMEID byNumber = {};
  byNumber.lpguid = const_cast<GUID*>(&PS_PUBLIC_STRINGS);
  byNumber.ulKind = MNID_ID;
  // A name given as a number is refused even with MAPI_CREATE and the right property set.
  byNumber.Kind.lID = 0x8100;
  LPMAPINAMEID ids[] = {&byNumber};
  LPSPropTagArray tags = nullptr;
  EXPECT_EQ(message->GetIDsFromNames(1, ids, MAPI_CREATE, &tags), MAPI_W_ERRORS_RETURNED);
  ASSERT_NE(tags, nullptr);
  EXPECT_EQ(PROP_TYPE(tags->aulPropTag[0]), static_cast<ULONG>(PT_ERROR));
  ::MAPIFreeBuffer(tags);
}

TEST(MapiMessageTest, StoreEntryIdAndStreamsOpenedForReading) {
  auto item = std::make_shared<AppointmentState>();
  ComPtr<IMessage> message = OpenMessage(item);
  SizedSPropTagArray(1, tags) = {1, {PR_STORE_ENTRYID}};
  ULONG count = 0;
  LPSPropValue values = nullptr;
  ASSERT_EQ(message->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &count, &values), S_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(values[0].ulPropTag, static_cast<ULONG>(PR_STORE_ENTRYID));
  EXPECT_EQ(values[0].Value.bin.cb, sizeof kStoreEntryId);
  ::MAPIFreeBuffer(values);

  ULONG tag = 0;
  ASSERT_EQ(NamedTag(message.Get(), L"readOnly", true, &tag), S_OK);
  // The property needs a value first: a stream opened for reading without MAPI_CREATE fails with
  // MAPI_E_NOT_FOUND otherwise, as ReadText shows after a deletion.
  ASSERT_EQ(WriteText(message.Get(), tag, L"x"), S_OK);
  ComPtr<IUnknown> unknown;
  ASSERT_EQ(message->OpenProperty(CHANGE_PROP_TYPE(tag, PT_UNICODE), &IID_IStream, STGM_READ, 0,
                                  unknown.GetAddressOf()),
            S_OK);
  ComPtr<IStream> stream;
  unknown.As(&stream);
  ULONG written = 0;
  // The two bytes are one wide character; the refusal comes from the STGM_READ mode, as the same
  // property took a write before.
  EXPECT_EQ(stream->Write(L"y", 2, &written), STG_E_ACCESSDENIED);
  // The property exists, so it is the requested interface that is refused.
  EXPECT_EQ(
      message->OpenProperty(CHANGE_PROP_TYPE(tag, PT_UNICODE), &IID_IMAPITable, 0, 0, unknown.GetAddressOf()),
      MAPI_E_INTERFACE_NOT_SUPPORTED);
}

TEST(MapiMessageTest, UnservedMethodsAnswerNoSupport) {
  auto item = std::make_shared<AppointmentState>();
  ComPtr<IMessage> message = OpenMessage(item);
  EXPECT_EQ(message->SubmitMessage(0), MAPI_E_NO_SUPPORT);
  // With SetProps refused, text has to go in through OpenProperty streams, as WriteText does.
  EXPECT_EQ(message->SetProps(0, nullptr, nullptr), MAPI_E_NO_SUPPORT);
  LPMAPITABLE table = nullptr;
  EXPECT_EQ(message->GetRecipientTable(0, &table), MAPI_E_NO_SUPPORT);
}

}  // namespace
