/*
 * Names the file behind a process's program image and tells whether a given open file is that
 * image. CurrentImageName asks the system where the entry point lies and names the file mapped
 * there, while StartImageName takes the path the system reports for the process. Both give native
 * names, which RunsFileAsImage turns into a form it can open. An empty name stands for failure
 * throughout.
 */
#include "bridge/process_image.h"

#include "platform/unique_handle.h"

namespace {

// What NtQueryInformationProcess gives for ProcessImageInformation
// (SECTION_IMAGE_INFORMATION): the system's own record of a process's
// program image, untouched by what the process writes into its memory.
struct SectionImageInformation {
  void* transferAddress;  // the entry point, inside the program's image
  ULONG zeroBits;
  SIZE_T maximumStackSize;
  SIZE_T committedStackSize;
  ULONG subSystemType;
  ULONG subSystemVersion;
  ULONG operatingSystemVersion;
  USHORT imageCharacteristics;
  USHORT dllCharacteristics;
  USHORT machine;
  BOOLEAN imageContainsCode;
  UCHAR imageFlags;
  ULONG loaderFlags;
  ULONG imageFileSize;
  ULONG checkSum;
};
constexpr ULONG kProcessImageInformation = 37;

using QueryProcessFn = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);
using MappedFileNameFn = DWORD(WINAPI*)(HANDLE, void*, wchar_t*, DWORD);

template <typename Function>
Function SystemFunction(const wchar_t* moduleName, const char* name) {
  HMODULE module = ::GetModuleHandleW(moduleName);
  // A library loaded here is not freed, because callers keep the function pointers in statics for
  // the rest of the process.
  if (module == nullptr) module = ::LoadLibraryW(moduleName);
  return module == nullptr
             ? nullptr
             : reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// A name that CreateFileW opens, for a system name of a file.
std::wstring OpenableName(const std::wstring& systemName) {
  if (systemName.rfind(L"\\??\\", 0) == 0) return L"\\\\?\\" + systemName.substr(4);
  return L"\\\\?\\GLOBALROOT" + systemName;
}

}  // namespace

std::wstring MappedFileName(HANDLE process, void* address) {
  static const auto mappedName = [] {
    const auto function = SystemFunction<MappedFileNameFn>(L"kernel32.dll", "K32GetMappedFileNameW");
    return function != nullptr ? function
                               : SystemFunction<MappedFileNameFn>(L"psapi.dll", "GetMappedFileNameW");
  }();
  if (mappedName == nullptr) return {};
  std::wstring name(32768, L'\0');
  const DWORD length = mappedName(process, address, name.data(), static_cast<DWORD>(name.size()));
  // A length that fills the whole buffer may be a cut-off name, so it counts as failure.
  if (length == 0 || length >= name.size()) return {};
  name.resize(length);
  return name;
}

bool SameFile(HANDLE first, HANDLE second) {
  BY_HANDLE_FILE_INFORMATION a = {}, b = {};
  return ::GetFileInformationByHandle(first, &a) && ::GetFileInformationByHandle(second, &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

std::wstring CurrentImageName(HANDLE process) {
  static const auto query = SystemFunction<QueryProcessFn>(L"ntdll.dll", "NtQueryInformationProcess");
  SectionImageInformation image = {};
  // Any status but 0 counts as failure. The size passed must be the one the system expects for
  // this class, so the struct's layout cannot change.
  if (query == nullptr || query(process, kProcessImageInformation, &image, sizeof image, nullptr) != 0 ||
      image.transferAddress == nullptr) {
    return {};
  }
  return MappedFileName(process, image.transferAddress);
}

std::wstring StartImageName(HANDLE process) {
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!::QueryFullProcessImageNameW(process, 0, path.data(), &size) || size == 0) return {};
  path.resize(size);
  if (path.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + path.substr(2);
  return L"\\??\\" + path;
}

bool CanNameImageOf(HANDLE process) {
  BOOL ownWow64 = FALSE;
  BOOL otherWow64 = FALSE;
  if (!::IsWow64Process(::GetCurrentProcess(), &ownWow64) || !::IsWow64Process(process, &otherWow64))
    return false;
  // Only a WOW64 caller facing a process that is not WOW64 gets false; equal kinds, or a caller
  // that is not WOW64, give true.
  return !ownWow64 || otherWow64;
}

bool RunsFileAsImage(HANDLE process, HANDLE file, ImageNamer nameOf, std::wstring* imageName) {
  *imageName = nameOf(process);
  if (imageName->empty()) return false;
  // Sharing only reads keeps others from opening the file for writing or deletion while this
  // handle is held.
  const platform::UniqueKernelHandle image(::CreateFileW(
      OpenableName(*imageName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  return image && SameFile(image.get(), file) && nameOf(process) == *imageName;
}
