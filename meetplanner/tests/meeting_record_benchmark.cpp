// Reading a full meeting record: base64 decode + the schema's reading path,
// against decode + a bare generated parse of the same bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "meetplanner/records/base64_decode.h"
#include "meetplanner/records/meeting_info.h"
#include "meetplanner/records/user_config.h"
#include "record_text.h"
#include "webservice_schema/schema_reader.h"

namespace {

namespace proto = com::quorvex::webapp::proto;

// Encoded on the first call and kept, so later calls inside the timed loops only return a
// reference.
const Brm::CStringT<wchar_t>& RecordText() {
  static const Brm::CStringT<wchar_t> text = meetplanner_test::Base64Of(meetplanner_test::FullMeeting());
  return text;
}

// The share of decoding alone, to set against the two benchmarks that decode and parse.
void BM_DecodeOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(meetplanner::DecodeRecordText(RecordText()));
}

void BM_DecodeAndSchemaRead(benchmark::State& state) {
  for (auto _ : state) {
    proto::MeetingProto meeting;
    proto::ReadSchemaMessage(meetplanner::DecodeRecordText(RecordText()), &meeting);
    benchmark::DoNotOptimize(meeting);
  }
}

void BM_DecodeAndBareParse(benchmark::State& state) {
  for (auto _ : state) {
    // A new message each round, so building and destroying it is part of the time, as in the
    // schema benchmarks.
    proto::MeetingProto meeting;
    // The partial parse does not fail on missing required fields.
    meeting.ParsePartialFromString(meetplanner::DecodeRecordText(RecordText()));
    benchmark::DoNotOptimize(meeting);
  }
}

void BM_SchemaReadOnly(benchmark::State& state) {
  // Decoded once outside the loop, so only the reading is timed.
  const std::string bytes = meetplanner::DecodeRecordText(RecordText());
  for (auto _ : state) {
    proto::MeetingProto meeting;
    proto::ReadSchemaMessage(bytes, &meeting);
    benchmark::DoNotOptimize(meeting);
  }
}

void BM_BareParseOnly(benchmark::State& state) {
  const std::string bytes = meetplanner::DecodeRecordText(RecordText());
  for (auto _ : state) {
    proto::MeetingProto meeting;
    meeting.ParsePartialFromString(bytes);
    benchmark::DoNotOptimize(meeting);
  }
}

// Adds the work of deriving members and settings to decoding and reading. The configuration stays
// as constructed, with no JSON parsed into it, and is built outside the timed loop.
void BM_WholeMeetingRecord(benchmark::State& state) {
  CUserConfig config;
  for (auto _ : state) {
    CMeetingInfo info(config);
    info.ParseFromBase64(RecordText());
    benchmark::DoNotOptimize(info.settings);
  }
}

// Paired so that schema reading and the bare parse can be compared with decoding and without it.
BENCHMARK(BM_DecodeOnly);
BENCHMARK(BM_DecodeAndSchemaRead);
BENCHMARK(BM_DecodeAndBareParse);
BENCHMARK(BM_SchemaReadOnly);
BENCHMARK(BM_BareParseOnly);
BENCHMARK(BM_WholeMeetingRecord);

}  // namespace
