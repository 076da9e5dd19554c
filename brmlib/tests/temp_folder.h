// A fresh folder under the user's temporary folder for one test, deleted
// with everything in it afterwards.
#pragma once

#include <windows.h>

#include <stdio.h>

#include <string>

// Ties a directory on disk to the lifetime of an object: the constructor creates it and the
// destructor deletes the whole tree. Tests build paths inside it with operator/ and hand them to
// the static helpers, which work on any full path and use no state of the object.
class TempFolder {
public:
  TempFolder() {
    wchar_t base[MAX_PATH + 1];
    ::GetTempPathW(MAX_PATH + 1, base);
    static int serial = 0;
    wchar_t name[64];
    // The process id separates test programs running at once, the serial separates folders within
    // one process, and the tick count helps when a process id is reused.
    swprintf(name, 64, L"brmbase_%lu_%d_%lu", ::GetCurrentProcessId(), ++serial, ::GetTickCount());
    path_ = std::wstring(base) + name;
    ::CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() { Remove(path_); }

  const std::wstring& path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

  static void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
  }

  static std::string ReadBytes(const std::wstring& path) {
    // Sharing for writing lets a test read a file that is still open for writing elsewhere.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string bytes;
    char buffer[4096];
    // At the end of a file ReadFile succeeds with zero bytes, so the loop checks the count too.
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read) bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
  }

  // True for folders as well as files.
  static bool Exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

private:
  // Works depth first, because RemoveDirectoryW only removes an empty folder.
  static void Remove(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = data.cFileName;
        // Following these entries would recurse into the same folder or climb to its parent;
        // continue still runs FindNextFileW.
        if (name == L"." || name == L"..") continue;
        const std::wstring child = folder + L"\\" + name;
        // Files lose their attributes first, since DeleteFileW refuses read-only ones.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(child);
        } else {
          ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
          ::DeleteFileW(child.c_str());
        }
      } while (::FindNextFileW(find, &data));
      ::FindClose(find);
    }
    ::RemoveDirectoryW(folder.c_str());
  }

  std::wstring path_;
};
