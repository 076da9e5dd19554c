// The frame of every message: an immutable heap block laid out as
// [payload length N: u32 LE][message id: i32 LE][N payload bytes], the same
// bytes in memory as on the pipe. No terminator follows the payload.
//
// A frame belongs to whoever holds the pointer and is freed with
// Brm::CBrmMessageHelper::FreeMsg (or its virtual destructor).
#pragma once

#include <brm/export.h>

namespace Brm {

class CBrmArchiveObjHelper;

class BRM_API BrmMQ_Msg {
 public:
  virtual ~BrmMQ_Msg();
  virtual unsigned int GetLength() const = 0;        // payload bytes
  virtual const unsigned char* GetData() const = 0;  // first payload byte, or null

  // A new frame of a copy of the payload, stamped with `id` (-1 stays -1).
  // A null payload or length 0 gives an empty frame; null when memory runs
  // out or the frame would not fit in memory.
  static BrmMQ_Msg* MakeMessage(const unsigned char* payload, unsigned int length, int id);

 protected:
  BrmMQ_Msg();

 private:
  BrmMQ_Msg(const BrmMQ_Msg&);
  BrmMQ_Msg& operator=(const BrmMQ_Msg&);
};

class BRM_API BrmInternelMsg : public BrmMQ_Msg {
 public:
  // wholeFrame 0: `source` holds `length` payload bytes. Otherwise `source`
  // holds a whole frame (8-byte header then `length` payload bytes), copied
  // as it is, and the id is read from its header. A null source, a zero
  // length, a header whose length is not `length`, or a frame too large to
  // allocate gives an empty message.
  BrmInternelMsg(const unsigned char* source, unsigned int length, int wholeFrame);
  virtual ~BrmInternelMsg();

  virtual unsigned int GetLength() const;
  virtual const unsigned char* GetData() const;

  int GetMessageId() const;
  void SetMessageId(int id);  // the member and the header's id field
  // The whole frame (header and payload), or null for an empty message.
  const unsigned char* GetFrame() const;
  // Bytes already handed to the pipe (kept by the pipe channel).
  unsigned int GetSendProgress() const;
  void SetSendProgress(unsigned int progress);

 private:
  friend class FrameCollector;
  // Takes over `frame`, a block from AllocateFrame with its header filled
  // in and its payload collected (a peer's frame is not copied again).
  explicit BrmInternelMsg(unsigned char* frame);
  // A block for the header and `length` payload bytes; null when memory
  // runs out or the frame would not fit in memory.
  static unsigned char* AllocateFrame(unsigned int length);
  static void FreeFrame(unsigned char* frame);

  unsigned char* buffer_;
  unsigned int length_;
  int id_;
  unsigned int sendProgress_;
};

namespace CBrmMessageHelper {

// A frame whose payload is the archive object's XML text; null when there is
// no object or no text. The caller owns the frame.
BRM_API BrmMQ_Msg* FlatternToMsg(CBrmArchiveObjHelper* archive, int id);
// Deletes the frame; null is ignored.
BRM_API void FreeMsg(BrmMQ_Msg* message);

}  // namespace CBrmMessageHelper

}  // namespace Brm
