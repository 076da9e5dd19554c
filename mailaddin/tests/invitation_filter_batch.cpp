// invitation_filter_batch <invitations> <filtered>: runs the invitation
// filter over a batch of invitations in one process, for the check that
// compares it with a standards parser (filter_differential.py).
//
// Each invitation takes the way the meeting client's HTML takes into the
// Word body: as the "html" of a segment read by the editors' reading (which
// takes its control characters out), then the filter, then the test whether
// it shows any text. Both files hold records
// of UTF-8 text, each after its length in bytes (4 bytes, little-endian);
// each filtered record has a byte before its length: 1 when the text shows
// text and would be written, 0 when it would be refused.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <json/value.h>

#include "mailaddin/body/invitation_html.h"
#include "mailaddin/body/segment_json.h"
#include "winhelpers/json_text.h"

namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

bool ReadRecord(std::FILE* file, std::string* record, bool* atEnd) {
  unsigned char length[4];
  const size_t got = std::fread(length, 1, sizeof length, file);
  *atEnd = got == 0 && std::feof(file);
  if (got != sizeof length) return false;
  const uint32_t size = length[0] | length[1] << 8 | length[2] << 16 | static_cast<uint32_t>(length[3]) << 24;
  record->assign(size, '\0');
  return size == 0 || std::fread(&(*record)[0], 1, size, file) == size;
}

// The invitation's HTML as an editor reads it from its segment.
bool ReadAsSegment(const std::wstring& html, std::wstring* read) {
  Json::Value segment(Json::objectValue);
  segment["html"] = winhelpers::JsonString(html);
  Json::Value value;
  return mailaddin::ParseSegmentJson(winhelpers::WriteCompactWideJson(segment).c_str(), &value) &&
         winhelpers::ReadJsonWideString(value, "html", read);
}

bool WriteRecord(std::FILE* file, bool showsText, const std::string& record) {
  const uint32_t size = static_cast<uint32_t>(record.size());
  const unsigned char head[5] = {static_cast<unsigned char>(showsText ? 1 : 0),
                                 static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                 static_cast<unsigned char>(size >> 16),
                                 static_cast<unsigned char>(size >> 24)};
  return std::fwrite(head, 1, sizeof head, file) == sizeof head &&
         std::fwrite(record.data(), 1, record.size(), file) == record.size();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::printf("invitation_filter_batch\n");
  if (argc != 3) {
    std::printf("usage: invitation_filter_batch <invitations> <filtered>\n");
    return 2;
  }
  File in(_wfopen(argv[1], L"rb"));
  File out(_wfopen(argv[2], L"wb"));
  if (!in || !out) {
    std::printf("cannot open %ls or %ls\n", argv[1], argv[2]);
    return 2;
  }
  size_t count = 0;
  std::string record;
  bool atEnd = false;
  while (ReadRecord(in.get(), &record, &atEnd)) {
    std::wstring html;
    if (!ReadAsSegment(winhelpers::WideFromUtf8(record), &html)) {
      std::printf("invitation %zu does not read as a segment\n", count + 1);
      return 2;
    }
    const std::wstring filtered = invitation_html::Sanitize(html);
    if (!WriteRecord(out.get(), invitation_html::ShowsText(filtered), winhelpers::ToUtf8(filtered))) {
      std::printf("cannot write %ls\n", argv[2]);
      return 2;
    }
    ++count;
  }
  if (!atEnd) {
    std::printf("%ls is cut off after %zu invitations\n", argv[1], count);
    return 2;
  }
  if (std::fflush(out.get()) != 0) {
    std::printf("cannot write %ls\n", argv[2]);
    return 2;
  }
  std::printf("%zu invitations filtered\n", count);
  return 0;
}
