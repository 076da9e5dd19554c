// CDLLHandle: holds one loaded module for the life of its owner.
#pragma once

#include <windows.h>

class CDLLHandle {
 public:
  CDLLHandle() = default;
  virtual ~CDLLHandle();
  CDLLHandle(const CDLLHandle&) = delete;
  CDLLHandle& operator=(const CDLLHandle&) = delete;

  // Loads `name` from the folder of `folderOf` (a module handle; its file
  // name with the file part removed). Without `force`, a module of that name
  // already in the process is used as it is and not owned. Any module held
  // before is freed first. A forced load owns what it got, also nothing.
  void Load(const wchar_t* name, HMODULE folderOf, bool force);

  HMODULE Get() const { return module_; }
  bool Owns() const { return owns_; }

 private:
  void Free();

  bool owns_ = false;
  HMODULE module_ = nullptr;
};
