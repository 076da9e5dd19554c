/*
 * Decodes a Base64 record into the caller's message and succeeds only if it holds at least one
 * pacmeetings entry.
 */
#include "meetplanner/records/pac_record.h"

#include "meetplanner/records/base64_decode.h"
#include "webservice_schema/schema_reader.h"

bool ReadPacRecord(const Brm::CStringT<wchar_t>& text, com::quorvex::webapp::proto::Response* record) {
  if (text.IsEmpty()) return false;
  com::quorvex::webapp::proto::ReadSchemaMessage(meetplanner::DecodeRecordText(text), record);
  return record->has_pacinfo() && record->pacinfo().pacmeetings_size() > 0;
}
