/*
 * Assembles one frame from pieces of any size, copying no byte beyond what the header or payload
 * still needs. The caller feeds TakeHeader until HasHeader, judges the announced length, then
 * feeds TakePayload until IsComplete and calls Finish. The byte counters mark where the next piece
 * goes, and Clear resets them for the next frame.
 */
#include "frame_collector.h"

#include <cstring>
#include <new>

namespace Brm {

namespace {

unsigned int GetUInt32(const unsigned char* at) {
  return static_cast<unsigned int>(at[0]) | (static_cast<unsigned int>(at[1]) << 8) |
         (static_cast<unsigned int>(at[2]) << 16) | (static_cast<unsigned int>(at[3]) << 24);
}

}  // namespace

FrameCollector::FrameCollector() : headerBytes_(0), block_(nullptr), payloadBytes_(0) {}

FrameCollector::~FrameCollector() {
  Clear();
}

size_t FrameCollector::TakeHeader(const unsigned char* data, size_t length) {
  size_t taken = sizeof(header_) - headerBytes_;
  if (taken > length) taken = length;
  std::memcpy(header_ + headerBytes_, data, taken);
  headerBytes_ += taken;
  return taken;
}

unsigned int FrameCollector::PayloadLength() const {
  return GetUInt32(header_);
}

int FrameCollector::Id() const {
  return static_cast<int>(GetUInt32(header_ + 4));
}

// With an announced length of 10 and 4 bytes held, a piece of 20 gives count 6; the other 14 stay
// with the caller as the start of the next frame.
bool FrameCollector::TakePayload(const unsigned char* data, size_t length, size_t* taken) {
  *taken = 0;
  const size_t payload = PayloadLength();
  if (payload == 0) return true;
  if (!block_) {
    block_ = BrmInternelMsg::AllocateFrame(PayloadLength());
    if (!block_) return false;
    std::memcpy(block_, header_, sizeof(header_));
  }
  size_t count = payload - payloadBytes_;
  if (count > length) count = length;
  std::memcpy(block_ + sizeof(header_) + payloadBytes_, data, count);
  payloadBytes_ += count;
  *taken = count;
  return true;
}

BrmInternelMsg* FrameCollector::Finish() {
  BrmInternelMsg* message = nullptr;
  if (block_) {
    message = new (std::nothrow) BrmInternelMsg(block_);
    // Ownership has passed to the message. Without this null, Clear below would free the block the
    // message now holds.
    if (message) block_ = nullptr;
  } else {
    message = new (std::nothrow) BrmInternelMsg(nullptr, 0, 0);
    if (message) message->SetMessageId(Id());
  }
  Clear();
  return message;
}

void FrameCollector::Clear() {
  BrmInternelMsg::FreeFrame(block_);
  block_ = nullptr;
  headerBytes_ = 0;
  payloadBytes_ = 0;
}

}  // namespace Brm
