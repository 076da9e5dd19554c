/*
 * Checks that the owner types of platform/unique_handle.h close what they hold once and at the
 * right moment. The first tests try single operations on event and registry handles.
 * ExpectOwnsExactlyOnce then puts each handle kind through the same sequence of moves, resets and
 * destruction. A kind is described by two callables, one that makes a raw handle and one that
 * tells whether it is still open, so the template needs to know no system call. It makes three
 * handles per run, and some callers depend on that number.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/unique_handle.h"

namespace {

using platform::UniqueKernelHandle;
using platform::UniqueRegKey;

// True while the handle still names an open kernel object.
bool IsOpen(HANDLE h) {
  DWORD flags = 0;
  // Windows may give the value of a closed handle to a new object, so the tests ask right after a
  // close, before they create another handle.
  return ::GetHandleInformation(h, &flags) != FALSE;
}

TEST(UniqueHandleTest, ClosesOnDestructionAndReset) {
  HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  {
    UniqueKernelHandle owner(raw);
    EXPECT_TRUE(owner);
    EXPECT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));

  HANDLE second = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  UniqueKernelHandle owner(second);
  owner.reset();
  EXPECT_FALSE(owner);
  EXPECT_FALSE(IsOpen(second));
}

TEST(UniqueHandleTest, InvalidHandleValueIsEmpty) {
  // Calls such as CreateFileW report failure with this value instead of null, so an owner has to
  // treat it as empty too.
  UniqueKernelHandle owner(INVALID_HANDLE_VALUE);
  EXPECT_FALSE(owner);
}

TEST(UniqueHandleTest, MoveTransfersOwnershipOnce) {
  HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  UniqueKernelHandle first(raw);
  UniqueKernelHandle second(std::move(first));
  // Were the source not emptied, both owners would close the same handle.
  EXPECT_FALSE(first);
  EXPECT_EQ(second.get(), raw);

  UniqueKernelHandle third;
  // Here the target is empty; assigning over a held handle is covered by ExpectOwnsExactlyOnce.
  third = std::move(second);
  EXPECT_EQ(third.get(), raw);
  EXPECT_TRUE(IsOpen(raw));
}

TEST(UniqueHandleTest, ReleaseGivesUpWithoutClosing) {
  HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  UniqueKernelHandle owner(raw);
  // From here on the test is responsible for the handle and closes it itself at the end.
  EXPECT_EQ(owner.release(), raw);
  EXPECT_FALSE(owner);
  EXPECT_TRUE(IsOpen(raw));
  ::CloseHandle(raw);
}

TEST(UniqueHandleTest, CloseKeepsLastError) {
  UniqueKernelHandle owner(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ::SetLastError(ERROR_FILE_NOT_FOUND);
  // Owners are often destroyed between a failed call and the reading of its error code, so closing
  // must leave that code as it was.
  owner.reset();
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(UniqueHandleTest, PutFillsAnOutParameter) {
  UniqueRegKey key;
  // The call writes the key straight into the owner, so there is no raw handle in between that
  // could be left open.
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.put()), ERROR_SUCCESS);
  EXPECT_TRUE(key);
}

}  // namespace

namespace {

// Checks one handle kind: destruction, reset, move-assignment over a held
// handle and self-move each close exactly the handles they should.
// `make` gives a new raw handle; `isOpen` tells whether it is still open.
template <typename Owner, typename Make, typename IsOpenFn>
void ExpectOwnsExactlyOnce(Make make, IsOpenFn isOpen) {
  const auto first = make();
  const auto second = make();
  // Stops before an owner exists if a handle could not be made, as the checks below would then
  // mean nothing.
  ASSERT_TRUE(isOpen(first));
  ASSERT_TRUE(isOpen(second));
  {
    Owner owner(first);
    Owner other(second);
    owner = std::move(other);  // over a held handle: `first` closes now
    EXPECT_FALSE(isOpen(first));
    EXPECT_TRUE(isOpen(second));
    EXPECT_EQ(owner.get(), second);
    EXPECT_FALSE(other);

    Owner& same = owner;
    owner = std::move(same);  // self-move keeps the handle
    EXPECT_EQ(owner.get(), second);
    EXPECT_TRUE(isOpen(second));
  }
  // At the end of the block only owner held this handle. The other one was emptied by the move and
  // had nothing to close.
  EXPECT_FALSE(isOpen(second)) << "destruction closes";

  const auto third = make();
  Owner owner(third);
  owner.reset();
  EXPECT_FALSE(isOpen(third)) << "reset closes";
  EXPECT_FALSE(owner);
  owner.reset();  // nothing held: nothing closed twice
}

HWND MakeWindow() {
  // HWND_MESSAGE makes a message-only window, which is never shown; STATIC is a system class and
  // needs no registration.
  return ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

TEST(UniqueHandleKindsTest, KernelHandle) {
  ExpectOwnsExactlyOnce<platform::UniqueKernelHandle>(
      [] { return ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }, IsOpen);
}

TEST(UniqueHandleKindsTest, FindHandle) {
  wchar_t pattern[MAX_PATH] = {};
  ::GetSystemDirectoryW(pattern, MAX_PATH);
  wcscat_s(pattern, L"\\*.dll");
  // A closed find handle fails FindNextFile with ERROR_INVALID_HANDLE.
  ExpectOwnsExactlyOnce<platform::UniqueFindHandle>(
      [&pattern] {
        WIN32_FIND_DATAW data;
        return ::FindFirstFileW(pattern, &data);
      },
      [](HANDLE h) {
        WIN32_FIND_DATAW data;
        // An open handle fails as well once the last file is reached, but with
        // ERROR_NO_MORE_FILES, so it still counts as open.
        return ::FindNextFileW(h, &data) != FALSE || ::GetLastError() != ERROR_INVALID_HANDLE;
      });
}

TEST(UniqueHandleKindsTest, RegistryKey) {
  ExpectOwnsExactlyOnce<platform::UniqueRegKey>(
      [] {
        HKEY key = nullptr;
        ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key);
        // If the key could not be opened this is null, and the template's first checks report it.
        return key;
      },
      [](HKEY key) {
        DWORD subkeys = 0;
        return ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
      });
}

TEST(UniqueHandleKindsTest, Module) {
  // Modules no one else holds, one per handle: loaded here, gone when freed.
  const wchar_t* const names[] = {L"msimg32.dll", L"mpr.dll", L"dciman32.dll"};
  // Modules are reference counted. If anything else held one of these, freeing it would only lower
  // the count and it would still look open.
  for (const wchar_t* name : names) ASSERT_EQ(::GetModuleHandleW(name), nullptr) << name;
  int next = 0;
  // Each call takes the next name. The template calls this three times, which must not exceed the
  // length of the array.
  ExpectOwnsExactlyOnce<platform::UniqueModule>([&] { return ::LoadLibraryW(names[next++]); },
                                                [](HMODULE h) {
                                                  wchar_t path[MAX_PATH];
                                                  // Gives 0 for a module that is no longer loaded.
                                                  return ::GetModuleFileNameW(h, path, MAX_PATH) != 0;
                                                });
}

TEST(UniqueHandleKindsTest, Window) {
  ExpectOwnsExactlyOnce<platform::UniqueWindow>(MakeWindow, [](HWND h) { return ::IsWindow(h) != FALSE; });
}

TEST(UniqueHandleKindsTest, GdiObjects) {
  // GetObjectType gives 0 for a handle that names no GDI object. The auto parameter lets one
  // lambda serve brushes, fonts and bitmaps.
  const auto isGdiObject = [](auto h) { return ::GetObjectType(h) != 0; };
  ExpectOwnsExactlyOnce<platform::UniqueBrush>([] { return ::CreateSolidBrush(RGB(1, 2, 3)); }, isGdiObject);
  ExpectOwnsExactlyOnce<platform::UniqueFont>(
      [] {
        LOGFONTW font = {};
        font.lfHeight = -12;
        return ::CreateFontIndirectW(&font);
      },
      isGdiObject);
  ExpectOwnsExactlyOnce<platform::UniqueBitmap>([] { return ::CreateBitmap(4, 4, 1, 32, nullptr); },
                                                isGdiObject);
}

TEST(UniqueHandleKindsTest, MappedView) {
  // INVALID_HANDLE_VALUE asks for memory backed by the paging file, so no file on disk is needed.
  // The mapping stays open throughout, since each view is made from it.
  const platform::UniqueKernelHandle mapping(
      ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr));
  ASSERT_TRUE(mapping);
  ExpectOwnsExactlyOnce<platform::UniqueMappedView>(
      [&mapping] { return ::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0); },
      [](void* view) {
        MEMORY_BASIC_INFORMATION info = {};
        // The query succeeds for unmapped addresses too and reports them as MEM_FREE, so the state
        // has to be tested as well.
        return ::VirtualQuery(view, &info, sizeof info) != 0 && info.State != MEM_FREE;
      });
}

TEST(UniqueHandleKindsTest, LocalMemory) {
  // Movable blocks, whose handles the system checks after they are freed.
  ExpectOwnsExactlyOnce<platform::UniqueLocalMemory<HLOCAL>>(
      [] { return ::LocalAlloc(LMEM_MOVEABLE, 64); },
      [](HLOCAL h) { return ::LocalFlags(h) != LMEM_INVALID_HANDLE; });
}

// Counts the frees of the task allocator while it is registered.
class CFreeCounter : public IMallocSpy {
 public:
  // Both are set in PreFree; freed remembers only the latest block.
  int frees = 0;
  void* freed = nullptr;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IMallocSpy) {
      *out = static_cast<IMallocSpy*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the stack of the test and must not delete itself, so the reference counts
  // are fixed answers.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // Apart from PreFree, the hooks hand on what they are given, so the allocator works as it does
  // without a spy.
  STDMETHODIMP_(SIZE_T) PreAlloc(SIZE_T size) override { return size; }
  STDMETHODIMP_(void*) PostAlloc(void* actual) override { return actual; }
  STDMETHODIMP_(void*) PreFree(void* request, BOOL) override {
    ++frees;
    freed = request;
    // The block returned here is the one the allocator then frees.
    return request;
  }
  STDMETHODIMP_(void) PostFree(BOOL) override {}
  STDMETHODIMP_(SIZE_T) PreRealloc(void* request, SIZE_T size, void** newRequest, BOOL) override {
    *newRequest = request;
    return size;
  }
  STDMETHODIMP_(void*) PostRealloc(void* actual, BOOL) override { return actual; }
  STDMETHODIMP_(void*) PreGetSize(void* request, BOOL) override { return request; }
  STDMETHODIMP_(SIZE_T) PostGetSize(SIZE_T actual, BOOL) override { return actual; }
  STDMETHODIMP_(void*) PreDidAlloc(void* request, BOOL) override { return request; }
  STDMETHODIMP_(int) PostDidAlloc(void*, BOOL, int actual) override { return actual; }
  STDMETHODIMP_(void) PreHeapMinimize() override {}
  STDMETHODIMP_(void) PostHeapMinimize() override {}
};

TEST(UniqueHandleKindsTest, CoTaskMemory) {
  CFreeCounter spy;
  // COM accepts one spy at a time, so this fails if another is registered.
  ASSERT_EQ(::CoRegisterMallocSpy(&spy), S_OK);
  {
    std::vector<void*> live;
    // Comparing with the latest freed block is enough, as the template asks right after each
    // close. An address may be used again for the third block, though, so the number of frees is
    // checked as well.
    ExpectOwnsExactlyOnce<platform::UniqueCoTaskMemory<wchar_t*>>(
        [&live] {
          auto* p = static_cast<wchar_t*>(::CoTaskMemAlloc(64));
          live.push_back(p);
          return p;
        },
        [&spy](wchar_t* p) { return spy.freed != p; });
    EXPECT_EQ(spy.frees, 3) << "three blocks, each freed once";
  }
  ::CoRevokeMallocSpy();
}

}  // namespace
