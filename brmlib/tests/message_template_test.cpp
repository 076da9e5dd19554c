// The message templates: what MakeMsg and ParseMsg do with frames of this
// and other messages.
#include <brm/messaging/archive_service.h>
#include <brm/messaging/message_catalogue.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Brm::BrmMQ_Msg;
using Brm::CStringT;

BrmMQ_Msg* Frame(const std::string& text, int id) {
  return BrmMQ_Msg::MakeMessage(reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<unsigned int>(text.size()), id);
}

TEST(MessageTemplate, ValuesKeepEveryBit) {
  CQVMBMessage_Assistant_SIP_PrintPushCallLogRequest sent;  // int, str x4, int64
  sent.Set_LogType(-2147483647 - 1);
  sent.Set_PushCallTime(CStringT<char>("\xE4\xBC\x9A\xE8\xAD\xB0 \xF0\x9F\x93\x85"));
  sent.Set_Sid(CStringT<char>(""));
  sent.Get_TraceID() = CStringT<char>("through the reference");
  sent.Set_ElapseTime(-9223372036854775807LL - 1);
  BrmMQ_Msg* frame = sent.MakeMsg(-1);
  ASSERT_NE(nullptr, frame);
  CQVMBMessage_Assistant_SIP_PrintPushCallLogRequest received;
  EXPECT_EQ(1, received.ParseMsg(frame));
  EXPECT_EQ(-2147483647 - 1, received.Get_LogType());
  EXPECT_STREQ(sent.Get_PushCallTime().c_str(), received.Get_PushCallTime().c_str());
  EXPECT_STREQ("", received.Get_Sid().c_str());
  EXPECT_STREQ("through the reference", received.Get_TraceID().c_str());
  EXPECT_EQ(-9223372036854775807LL - 1, received.Get_ElapseTime());
  Brm::CBrmMessageHelper::FreeMsg(frame);

  CQVMBMessage_Assistant_ControlSystem_DoOperationRequest wide;  // int, wstr x4
  wide.Set_DeviceID(CStringT<wchar_t>(L"\u00E9\u4F1A\xD83D\xDCC5"));
  frame = wide.MakeMsg(-1);
  ASSERT_NE(nullptr, frame);
  CQVMBMessage_Assistant_ControlSystem_DoOperationRequest wideBack;
  EXPECT_EQ(1, wideBack.ParseMsg(frame));
  EXPECT_STREQ(L"\u00E9\u4F1A\xD83D\xDCC5", wideBack.Get_DeviceID().c_str());
  EXPECT_EQ(0, wideBack.Get_Type());  // numbers start at 0
  Brm::CBrmMessageHelper::FreeMsg(frame);
}

TEST(MessageTemplate, NullAndEmptyFrames) {
  CQVMBMessage_PolicyUpdated message;
  message.Set_packed_settings(CStringT<char>("kept"));
  EXPECT_EQ(0, message.ParseMsg(nullptr));
  BrmMQ_Msg* empty = BrmMQ_Msg::MakeMessage(nullptr, 0, 30010);
  EXPECT_EQ(0, message.ParseMsg(empty));
  EXPECT_STREQ("kept", message.Get_packed_settings().c_str());
  Brm::CBrmMessageHelper::FreeMsg(empty);
}

// ParseMsg reads fields by name and type only: a frame of another message
// that holds them parses. Fields are read in order up to the first missing.
TEST(MessageTemplate, ForeignFramesAreReadByFieldName) {
  CQVMBMessage_Notify_PT_Process_PID unused;  // registers 40201 before the check below
  (void)unused;
  CQVMBMessage_Assistant_SIP_CallSetKeyValueRequest request;  // 40127: Key, Value
  request.Set_Key(CStringT<char>("k"));
  request.Set_Value(CStringT<char>("v"));
  BrmMQ_Msg* frame = request.MakeMsg(-1);
  ASSERT_NE(nullptr, frame);
  CQVMBMessage_Assistant_SIP_CallUpdateKeyValueNotification same;  // 40129: Key, Value
  EXPECT_EQ(1, same.ParseMsg(frame));
  EXPECT_STREQ("v", same.Get_Value().c_str());
  CQVMBMessage_Assistant_SIP_CallSetKeyValueResponse longer;  // 40128: Key, Value, Result
  longer.Set_Result(42);
  EXPECT_EQ(0, longer.ParseMsg(frame));
  EXPECT_STREQ("k", longer.Get_Key().c_str());
  EXPECT_STREQ("v", longer.Get_Value().c_str());
  EXPECT_EQ(42, longer.Get_Result());
  Brm::CBrmMessageHelper::FreeMsg(frame);
}

// Every field is essential: a text of the message's own package that lacks
// one does not parse, and nothing changes.
TEST(MessageTemplate, OwnPackageWithoutAFieldDoesNotParse) {
  CQVMBMessage_Assistant_SIP_SendDTMFRequest message;  // CallID, Key
  message.Set_CallID(CStringT<char>("before"));
  BrmMQ_Msg* frame =
      Frame("<com.kivo.app.assistant.sip.sendDTMF.request CallID=\"c\" version=\"10000\" />", 40118);
  EXPECT_EQ(0, message.ParseMsg(frame));
  EXPECT_STREQ("before", message.Get_CallID().c_str());
  Brm::CBrmMessageHelper::FreeMsg(frame);
}

// The two classes that share name and id 40145: whichever is built first in
// the process defines the package.
TEST(MessageTemplate, SharedNameBelongsToTheFirstClassBuilt) {
  CQVMBMessage_Assistant_SIP_MergeCallHostChanged first;
  first.Set_OldHostCallid(CStringT<char>("old"));
  BrmMQ_Msg* frame = first.MakeMsg(-1);
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(40145, dynamic_cast<Brm::BrmInternelMsg*>(frame)->GetMessageId());
  Brm::CBrmMessageHelper::FreeMsg(frame);
  CQVMBMessage_Assistant_SIP_MergeCallResponse second;
  EXPECT_EQ(nullptr, second.MakeMsg(-1));
}

}  // namespace
