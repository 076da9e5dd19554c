// Message frames: layout, empty frames, frame mode, hostile lengths.
#include <brm/messaging/message_frame.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Brm::BrmInternelMsg;
using Brm::BrmMQ_Msg;

TEST(MessageFrame, Layout) {
  const unsigned char payload[] = {'h', 'e', 'l', 'l', 'o'};
  BrmMQ_Msg* message = BrmMQ_Msg::MakeMessage(payload, 5, 20003);
  ASSERT_NE(nullptr, message);
  BrmInternelMsg* internal = dynamic_cast<BrmInternelMsg*>(message);
  ASSERT_NE(nullptr, internal);
  const unsigned char expected[] = {0x05, 0, 0, 0, 0x23, 0x4E, 0, 0, 'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(0, std::memcmp(expected, internal->GetFrame(), sizeof(expected)));
  EXPECT_EQ(5u, message->GetLength());
  EXPECT_EQ(internal->GetFrame() + 8, message->GetData());
  EXPECT_EQ(20003, internal->GetMessageId());
  EXPECT_EQ(0u, internal->GetSendProgress());

  // Rebuilt from the whole frame: the header stays as sent.
  BrmInternelMsg rebuilt(internal->GetFrame(), 5, 1);
  EXPECT_EQ(0, std::memcmp(expected, rebuilt.GetFrame(), sizeof(expected)));
  EXPECT_EQ(20003, rebuilt.GetMessageId());
  Brm::CBrmMessageHelper::FreeMsg(message);
  Brm::CBrmMessageHelper::FreeMsg(nullptr);
}

TEST(MessageFrame, EmptyMessages) {
  for (const unsigned char* payload :
       {static_cast<const unsigned char*>(nullptr), reinterpret_cast<const unsigned char*>("x")}) {
    BrmMQ_Msg* message = BrmMQ_Msg::MakeMessage(payload, payload ? 0 : 4, -1);
    ASSERT_NE(nullptr, message);
    EXPECT_EQ(0u, message->GetLength());
    EXPECT_EQ(nullptr, message->GetData());
    EXPECT_EQ(-1, dynamic_cast<BrmInternelMsg*>(message)->GetMessageId());
    Brm::CBrmMessageHelper::FreeMsg(message);
  }
  EXPECT_EQ(nullptr, Brm::CBrmMessageHelper::FlatternToMsg(nullptr, 1));
}

// A length whose frame would not fit in 32 bits (8 header bytes plus the
// payload) is refused rather than wrapped into a tiny block that claims to
// hold 4 GiB. The source is never read for such a length.
TEST(MessageFrame, LengthsThatWouldWrapAreRefused) {
  unsigned char header[8] = {0xF8, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0};
  for (unsigned int length : {0xFFFFFFF8u, 0xFFFFFFF9u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(length);
    BrmInternelMsg frame(header, length, 1);
    EXPECT_EQ(0u, frame.GetLength());
    EXPECT_EQ(nullptr, frame.GetData());
    BrmInternelMsg payload(header, length, 0);
    EXPECT_EQ(0u, payload.GetLength());
    EXPECT_EQ(nullptr, BrmMQ_Msg::MakeMessage(header, length, 7));
  }
}

// A whole frame whose header claims another payload length than the one
// given is refused: a reader of the copied frame trusts its header and would
// read past the block.
TEST(MessageFrame, WholeFrameWhoseHeaderDisagreesIsRefused) {
  const unsigned char frame[13] = {5, 0, 0, 0, 9, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'};
  const struct {
    unsigned char headerLength;
    unsigned int length;
    bool kept;
  } cases[] = {{5, 5, true}, {200, 5, false}, {4, 5, false}, {5, 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headerLength);
    unsigned char copy[13];
    std::memcpy(copy, frame, sizeof(copy));
    copy[0] = c.headerLength;
    BrmInternelMsg rebuilt(copy, c.length, 1);
    if (c.kept) {
      EXPECT_EQ(5u, rebuilt.GetLength());
      EXPECT_EQ(9, rebuilt.GetMessageId());
      EXPECT_EQ(0, std::memcmp(copy, rebuilt.GetFrame(), sizeof(copy)));
    } else {
      EXPECT_EQ(0u, rebuilt.GetLength());
      EXPECT_EQ(nullptr, rebuilt.GetData());
      EXPECT_EQ(nullptr, rebuilt.GetFrame());
    }
  }
}

}  // namespace
