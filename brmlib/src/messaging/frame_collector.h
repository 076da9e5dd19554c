// One frame gathered from a byte stream into the very block its message
// keeps: the header first, so that the caller can judge the length it
// announces, then the payload. A large frame is never held twice.
#pragma once

#include <brm/messaging/message_frame.h>

#include <cstddef>

namespace Brm {

class FrameCollector {
 public:
  FrameCollector();
  ~FrameCollector();

  // Takes what the header still lacks from `data`; the count taken.
  size_t TakeHeader(const unsigned char* data, size_t length);
  bool HasHeader() const { return headerBytes_ == sizeof(header_); }
  // The header's fields, once it is whole.
  unsigned int PayloadLength() const;
  int Id() const;
  // Takes what the payload still lacks from `data` into `*taken`; the block
  // is made at the first call. False when it cannot be.
  bool TakePayload(const unsigned char* data, size_t length, size_t* taken);
  bool IsComplete() const { return HasHeader() && payloadBytes_ == PayloadLength(); }
  // The whole frame as a message that owns the block (an empty message
  // stamped with the id for an empty payload); null when memory runs out.
  // The collector starts a new frame either way.
  BrmInternelMsg* Finish();
  // Drops a frame half collected.
  void Clear();

 private:
  FrameCollector(const FrameCollector&);
  FrameCollector& operator=(const FrameCollector&);

  unsigned char header_[8];
  size_t headerBytes_;
  unsigned char* block_;  // header and payload, once the payload has begun
  size_t payloadBytes_;
};

}  // namespace Brm
