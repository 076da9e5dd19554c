// The meeting client's cleaner of its log files of one kind and of its
// application data, and the finder of what it deletes.
//
// Results are 1 for success and 0 for failure; a file that does not exist
// counts as deleted. The cleaner deletes only inside the product folder: a
// path that resolves elsewhere (through a folder link) is refused, folder
// links are never entered, and a folder that is a link, or an empty folder
// text (the drive's root), is not cleaned.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

#include <vector>

namespace Brm {

typedef CStringT<wchar_t> (*BrmNameNormalizer)(const CStringT<wchar_t>& name);

// The name without its decimal digits.
BRM_API CStringT<wchar_t> RemoveDigits(const CStringT<wchar_t>& name);

class BRM_API BrmFileFinder {
 public:
  // A final backslash is added to a non-empty folder text that lacks one.
  BrmFileFinder(const CStringT<wchar_t>& folder, int recursive);
  BrmFileFinder(const BrmFileFinder& other);
  BrmFileFinder& operator=(const BrmFileFinder& other);
  virtual ~BrmFileFinder();

  // Appends the path of every entry whose name contains one of the
  // (non-empty) patterns. With recursive set, sub-folders are walked
  // instead of examined; folder links are neither.
  void Find(const std::vector<CStringT<wchar_t>>& patterns, std::vector<CStringT<wchar_t>>& found);
  // Appends the path of every entry whose normalised name equals `name`.
  void Find(const CStringT<wchar_t>& name, BrmNameNormalizer normalizer,
            std::vector<CStringT<wchar_t>>& found);
  // Walks the folder and finds nothing.
  void Find(const CStringT<wchar_t>& name, std::vector<CStringT<wchar_t>>& found);

 protected:
  BrmFileFinder();

 private:
  template <typename Match>
  void Walk(const Match& match, std::vector<CStringT<wchar_t>>& found);

  CStringT<wchar_t> folder_;
  int recursive_;
};

class BRM_API BrmLogGC {
 public:
  enum LogType {
    LOG_KIVO = 0,
    LOG_KIVO_VIDEO = 1,
    LOG_PIXSHARE = 2,
    LOG_MONITOR = 3,
    LOG_KIVO_PLAIN = 4,
    LOG_KKHOST = 5,
    LOG_KIVO_ASSIST = 6,
    LOG_PHONE_SIP = 7,
    LOG_AUDIO_TEST = 8,
  };

  BrmLogGC();
  BrmLogGC(const BrmLogGC& other);
  BrmLogGC& operator=(const BrmLogGC& other);
  virtual ~BrmLogGC();

  // Deletes the logs of one kind from the product's logs folder.
  virtual int CleanLog(LogType type);
  // everything: the whole data folder goes; otherwise the chat databases,
  // then (when they all went) the general settings files.
  virtual int ResetAppData(int everything);

  int Delete(const CStringT<wchar_t>& path);
  // Removes one empty folder.
  int DeleteDir(const CStringT<wchar_t>& path);
  int BatchDelete(const CStringT<wchar_t>& folder, const std::vector<CStringT<wchar_t>>& patterns,
                  int recursive);
  int BatchDelete(const CStringT<wchar_t>& folder, const CStringT<wchar_t>& name,
                  BrmNameNormalizer normalizer, int recursive);
  // Deletes a folder's files, bottom up, and with removeFolder its folders
  // and itself.
  int CleanDir(const CStringT<wchar_t>& folder, int removeFolder);

 protected:
  int DeleteKivoXmppDBFiles();
  int DeleteKivoGeneralSettingsFiles();
};

}  // namespace Brm
