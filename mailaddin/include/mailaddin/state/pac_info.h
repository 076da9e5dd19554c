// The user's personal audio conferences (PAC): standing telephone
// conferences with fixed dial-in numbers and a participant code, as the
// meeting service lists them in the user configuration's "pac" member (the
// base64 text of a Response message whose field 33 lists the conferences).
//
// Everything is kept per conference, in the service's order: the entry at
// index i always describes conference i, also when an earlier conference
// lacks one of the texts (its text is then empty). Lookups beyond the list
// give an empty text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace mailaddin {

class PacInfo {
 public:
  // Decodes the base64 text (leniently, as every record of the meeting
  // client) and reads its conferences; `conjunction` is the localized word
  // that joins a dial-in line's last two numbers. An empty text answers
  // false with a count of 0.
  bool Parse(const std::wstring& base64Text, const std::wstring& conjunction);
  // Reads the conferences of a decoded record, keeping `sourceText` as the
  // record's source. True when the record lists at least one conference; a
  // record without a conference list answers false with a count of 0.
  bool ParseRecord(const std::string& bytes, const std::wstring& sourceText, const std::wstring& conjunction);

  std::size_t GetCount() const { return count_; }
  const std::wstring& GetSourceText() const { return sourceText_; }

  std::wstring GetInvitationText(std::size_t index) const { return At(invitationTexts_, index); }
  std::wstring GetInvitationHtml(std::size_t index) const { return At(invitationHtmls_, index); }
  // The conference's numbers and code: "A, B or C, 12345#".
  std::wstring GetDialInLine(std::size_t index) const { return At(dialInLines_, index); }
  std::wstring GetLocationText(std::size_t index) const { return At(locationTexts_, index); }

 private:
  std::wstring At(const std::vector<std::wstring>& list, std::size_t index) const {
    return index < count_ && index < list.size() ? list[index] : std::wstring();
  }

  std::vector<std::wstring> invitationTexts_;
  std::vector<std::wstring> invitationHtmls_;
  std::vector<std::wstring> dialInLines_;
  std::vector<std::wstring> locationTexts_;
  std::size_t count_ = 0;
  std::wstring sourceText_;
};

}  // namespace mailaddin
