// The cache of SMTP addresses by Exchange address, "ex2smtp.json" in the
// product folder: one JSON object whose members are named by an Exchange
// address (UTF-8) and hold its SMTP addresses, written in the compact form,
// the file rewritten whole.
//
// One object serves a run of lookups, such as the walk of an appointment's
// recipients: the file is read at the first lookup and written once, by
// Save, with every address put meanwhile; should another walk have written
// the file since, Save reads it again and adds those addresses to it. A
// file that is there but does not parse as an object answers nothing and
// is never overwritten.
#pragma once

#include <json/value.h>

#include <string>
#include <utility>
#include <vector>

namespace mailaddin {

class CEx2SmtpCache {
 public:
  // Appends the cached addresses of `exchangeAddress` to `smtpAddresses`;
  // false when the cache holds none for it.
  bool Find(const std::wstring& exchangeAddress, std::vector<std::wstring>& smtpAddresses);

  // Replaces the addresses of `exchangeAddress`, keeping every other
  // member; written by Save.
  void Put(const std::wstring& exchangeAddress, const std::vector<std::wstring>& smtpAddresses);

  // Writes the file when something was put since it was read or last
  // written. False when it could not be written, or the file does not
  // parse; true when there was nothing to write.
  bool Save();

 private:
  // Reads the file, once.
  void Load();
  // Reads the file into root_.
  void Read();

  bool loaded_ = false;
  bool writable_ = false;  // missing (starts empty) or an object
  bool changed_ = false;
  std::wstring path_;
  std::pair<unsigned long long, unsigned long long> stamp_;  // the file's when read
  Json::Value root_{Json::objectValue};
  Json::Value put_{Json::objectValue};  // the members put since the last write
};

}  // namespace mailaddin
