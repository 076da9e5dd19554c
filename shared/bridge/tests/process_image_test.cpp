// Which file a process runs: a process started (suspended) from a copy of a
// program runs that copy, by the name its image maps and by the name it was
// started from, and not another file of the same content.
#include <gtest/gtest.h>

#include "bridge/process_image.h"
#include "platform/unique_handle.h"
#include "standin_fixture.h"

namespace {

using namespace bridge_test;

// Sharing only read access means that, while the handle is open, nobody can open the file for
// writing or deletion, so the path keeps naming the same file.
platform::UniqueKernelHandle OpenHeld(const std::wstring& path) {
  return platform::UniqueKernelHandle(
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

// The length is compared first because the subtraction would wrap around for a text shorter than
// the tail.
bool EndsWith(const std::wstring& text, const std::wstring& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ProcessImageTest, ASuspendedProcessRunsTheFileItWasStartedFromAndNoTwinOfIt) {
  TempFolder folder;
  const std::wstring program = folder / L"copy.exe";
  // Has the same bytes as the first copy, so a check that compared content instead of file
  // identity would wrongly accept it.
  const std::wstring twin = folder / L"twin.exe";
  ASSERT_TRUE(::CopyFileW(StandInProgram().c_str(), program.c_str(), FALSE));
  ASSERT_TRUE(::CopyFileW(StandInProgram().c_str(), twin.c_str(), FALSE));
  const platform::UniqueKernelHandle file = OpenHeld(program);
  const platform::UniqueKernelHandle other = OpenHeld(twin);
  ASSERT_TRUE(file);
  ASSERT_TRUE(other);

  // CreateProcessW may write into its command line, so it gets a modifiable string. The quotes
  // keep a path with blanks together.
  std::wstring line = L"\"" + program + L"\" run";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created = {};
  // Suspended, the program does not run and cannot exit during the checks, yet its image is
  // already mapped and can be named.
  ASSERT_TRUE(::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                               nullptr, nullptr, &startup, &created));
  const platform::UniqueKernelHandle process(created.hProcess);
  const platform::UniqueKernelHandle thread(created.hThread);
  EXPECT_TRUE(CanNameImageOf(process.get()));

  // Both ways of naming the image have to accept the right file and reject the twin.
  const struct {
    const char* name;
    ImageNamer nameOf;
  } namers[] = {{"the name its image maps", &CurrentImageName},
                {"the name it started from", &StartImageName}};
  for (const auto& namer : namers) {
    SCOPED_TRACE(namer.name);
    std::wstring image;
    EXPECT_TRUE(RunsFileAsImage(process.get(), file.get(), namer.nameOf, &image));
    EXPECT_TRUE(EndsWith(image, L"\\copy.exe")) << ::testing::PrintToString(image);
    EXPECT_FALSE(RunsFileAsImage(process.get(), other.get(), namer.nameOf, &image));
  }
  // A second handle to the same path has a different value, so equality must come from the file
  // behind it.
  EXPECT_TRUE(SameFile(file.get(), OpenHeld(program).get()));
  EXPECT_FALSE(SameFile(file.get(), other.get()));

  ::TerminateProcess(process.get(), 1);
  ::WaitForSingleObject(process.get(), 10000);
}

}  // namespace
