/*
 * Stores a message as one block: an 8-byte header with payload length and id, both little-endian,
 * followed by the payload. Blocks come from AllocateFrame and are released by FreeFrame, whether a
 * constructor copied the bytes or adopted a finished block. MakeMessage builds on the copying
 * constructor, and FlatternToMsg feeds it the bytes an archive flattens to.
 */
#include <brm/messaging/archive_service.h>
#include <brm/messaging/message_frame.h>

#include <cstring>
#include <new>

namespace Brm {

namespace {

const unsigned long long kHeaderBytes = 8;

void PutUInt32(unsigned char* at, unsigned int value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
  at[2] = static_cast<unsigned char>(value >> 16);
  at[3] = static_cast<unsigned char>(value >> 24);
}

unsigned int GetUInt32(const unsigned char* at) {
  // Each byte is widened before its shift: left as a promoted signed int, a top byte of 0x80 or
  // more would overflow when moved up by 24.
  return static_cast<unsigned int>(at[0]) | (static_cast<unsigned int>(at[1]) << 8) |
         (static_cast<unsigned int>(at[2]) << 16) | (static_cast<unsigned int>(at[3]) << 24);
}

}  // namespace

// Header plus payload, counted in 64 bits. A frame whose whole size does not
// fit in 32 bits is refused: computed in 32 bits it would wrap to a few bytes
// while the length still claims about 4 GiB.
unsigned char* BrmInternelMsg::AllocateFrame(unsigned int length) {
  const unsigned long long total = kHeaderBytes + length;
  // The largest length accepted is 0xFFFFFFF7, whose total is exactly 0xFFFFFFFF; 0xFFFFFFF8 gives
  // 0x100000000 and is refused.
  if (total > 0xFFFFFFFFull || total > static_cast<unsigned long long>(static_cast<size_t>(-1)))
    return nullptr;
  return new (std::nothrow) unsigned char[static_cast<size_t>(total)];
}

void BrmInternelMsg::FreeFrame(unsigned char* frame) {
  delete[] frame;
}

BrmMQ_Msg::BrmMQ_Msg() {}
BrmMQ_Msg::~BrmMQ_Msg() {}

// A constructor cannot return an error, so every refusal leaves a null buffer, length 0 and id -1.
// Callers detect it through GetFrame.
BrmInternelMsg::BrmInternelMsg(const unsigned char* source, unsigned int length, int wholeFrame)
    : buffer_(nullptr), length_(0), id_(-1), sendProgress_(0) {
  if (!source || length == 0) return;
  // A copied frame keeps its header, which readers trust: it must agree.
  if (wholeFrame && GetUInt32(source) != length) return;
  buffer_ = AllocateFrame(length);
  if (!buffer_) return;
  length_ = length;
  if (wholeFrame) {
    std::memcpy(buffer_, source, static_cast<size_t>(kHeaderBytes + length));
    id_ = static_cast<int>(GetUInt32(buffer_ + 4));
  } else {
    PutUInt32(buffer_, length);
    PutUInt32(buffer_ + 4, static_cast<unsigned int>(id_));
    std::memcpy(buffer_ + kHeaderBytes, source, length);
  }
}

// Adopts the block without copying. It must be non-null, come from AllocateFrame and already carry
// its header, since length and id are read from there and the destructor frees it.
BrmInternelMsg::BrmInternelMsg(unsigned char* frame)
    : buffer_(frame),
      length_(GetUInt32(frame)),
      id_(static_cast<int>(GetUInt32(frame + 4))),
      sendProgress_(0) {}

BrmInternelMsg::~BrmInternelMsg() {
  FreeFrame(buffer_);
}

unsigned int BrmInternelMsg::GetLength() const {
  return length_;
}

const unsigned char* BrmInternelMsg::GetData() const {
  return buffer_ ? buffer_ + kHeaderBytes : nullptr;
}

int BrmInternelMsg::GetMessageId() const {
  return id_;
}

void BrmInternelMsg::SetMessageId(int id) {
  id_ = id;
  // The id lives both in the field and in the header; both change together so that the frame bytes
  // agree with GetMessageId. An empty message has only the field.
  if (buffer_) PutUInt32(buffer_ + 4, static_cast<unsigned int>(id));
}

const unsigned char* BrmInternelMsg::GetFrame() const {
  return buffer_;
}

unsigned int BrmInternelMsg::GetSendProgress() const {
  return sendProgress_;
}

void BrmInternelMsg::SetSendProgress(unsigned int progress) {
  sendProgress_ = progress;
}

BrmMQ_Msg* BrmMQ_Msg::MakeMessage(const unsigned char* payload, unsigned int length, int id) {
  BrmInternelMsg* message = new (std::nothrow) BrmInternelMsg(payload, length, 0);
  if (!message) return nullptr;
  // An empty payload rightly has no frame; only a missing frame for real bytes means the copy
  // failed.
  if (payload && length != 0 && !message->GetFrame()) {
    delete message;
    return nullptr;
  }
  message->SetMessageId(id);
  return message;
}

namespace CBrmMessageHelper {

BrmMQ_Msg* FlatternToMsg(CBrmArchiveObjHelper* archive, int id) {
  if (!archive) return nullptr;
  IBrmArchiveStream* stream = archive->Flattern();
  if (!stream) return nullptr;
  BrmMQ_Msg* message = nullptr;
  const unsigned char* data = stream->GetData();
  const int length = stream->GetLength();
  if (data && length > 0) message = BrmMQ_Msg::MakeMessage(data, static_cast<unsigned int>(length), id);
  // MakeMessage has copied the bytes by now, so the message does not depend on the stream.
  delete stream;
  return message;
}

void FreeMsg(BrmMQ_Msg* message) {
  delete message;
}

}  // namespace CBrmMessageHelper

}  // namespace Brm
