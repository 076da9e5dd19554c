// CBodySegment: the editor of the invitation segment in an appointment's
// body. CBody talks to its editor only through this contract; an editor
// keeps nothing between calls beyond the identifier it adopted or made.
//
// Results: TRUE/1 and FALSE/0. Texts are UTF-16: the segment is the JSON
// {"txt", "html"}, the identifier a JSON text whose form belongs to the
// editor that wrote the segment.
#pragma once

#include <windows.h>

#include "brm/text/cstring.h"

class CBodySegment {
 public:
  using Text = Brm::CStringT<wchar_t>;

  // Inserts the segment; the editor then holds the new identifier.
  virtual int Append(const Text& segment) = 0;
  // Inserts it at the head of the body, as far as the editor can.
  virtual int AppendToHead(const Text& segment) = 0;
  // Adopts an identifier; TRUE when the segment it names is in the body.
  virtual BOOL Init(const Text& segId) = 0;
  // Replaces the adopted segment; 1 when an identifier for the new content
  // is ready.
  virtual int Update(const Text& segment) = 0;
  // Deletes the adopted segment; 1 on success.
  virtual int Remove() = 0;
  // The current identifier; TRUE when there is one.
  virtual BOOL GetID(Text& segId) = 0;
  // Empties the whole body.
  virtual void EraseAllContent() = 0;
  // TRUE when the new segment differs from the adopted one.
  virtual BOOL IsInviteChanged(const Text& newSegment) = 0;
  virtual BOOL CopyAllContentToClipboard() = 0;
  virtual BOOL CopyKivoSegmentToClipboard(const Text& segId) = 0;

  virtual ~CBodySegment() = default;

  // After Init answered FALSE: TRUE when the body holds the segment more
  // than once (or lines of it such) that no copy is known to be the one the
  // editor wrote. Nothing may then be added beside them.
  virtual BOOL IsSegmentAmbiguous() { return FALSE; }

  // After Append, AppendToHead or Update answered 0: TRUE when the
  // invitation shows no text at all (its HTML filters to nothing, or its
  // plain text is blank), so that nothing was written.
  virtual BOOL IsInvitationWithoutText() { return FALSE; }
};
