// Outside files through the image loaders: 10,000 mutated PNG, GIF, JPEG
// and SVG files must load or fail cleanly, without a crash and without
// keeping memory or GDI objects.
#include <windows.h>
#include <gtest/gtest.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "dib_canvas.h"
#include "duilib/drawing/global_image.h"
#include "duilib/drawing/image_info.h"
#include "duilib/drawing/render_engine.h"
#include "test_support/files.h"

namespace DuiLib {
namespace {

using drawtest::TestImagePath;

constexpr int kMutationsPerFormat = 2500;

std::vector<char> ReadAll(const std::wstring& path) {
  const std::string bytes = test_support::ReadBytes(path);
  return std::vector<char>(bytes.begin(), bytes.end());
}

void WriteAll(const std::wstring& path, const std::vector<char>& data) {
  ASSERT_TRUE(test_support::WriteBytes(path, std::string(data.begin(), data.end())));
}

const char kSvgSeed[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<kivo style=\"*\" value=\"|:#FF00FF00\" hc_value=\"|:@kHCCText\"/>"
    "<defs><linearGradient id=\"g\" x1=\"0\" x2=\"1\"><stop offset=\"0\" stop-color=\"#f00\"/>"
    "<stop offset=\"1\" stop-color=\"#00f\" stop-opacity=\"0.5\"/></linearGradient></defs>"
    "<rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" rx=\"4\" fill=\"url(#g)\" stroke=\"#000\"/>"
    "<path d=\"M4 12 C4 4 20 4 20 12 S 4 20 4 12 Z\" fill=\"#0a0\" stroke-width=\"2\"/>"
    "<circle cx=\"12\" cy=\"12\" r=\"3\" transform=\"rotate(45 12 12) scale(1.5)\"/></svg>";

// Flips, overwrites, inserts digits (sizes grow), duplicates or cuts.
std::vector<char> Mutate(const std::vector<char>& seed, std::mt19937& random) {
  std::vector<char> data = seed;
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int e = 0; e < edits && !data.empty(); ++e) {
    const size_t at = random() % data.size();
    switch (random() % 6) {
      case 0:
        data[at] = static_cast<char>(data[at] ^ (1 << (random() % 8)));
        break;
      case 1:
        data[at] = static_cast<char>(random());
        break;
      case 2:
        data.insert(data.begin() + static_cast<long>(at), static_cast<char>('0' + random() % 10));
        break;
      case 3:
        data.insert(data.begin() + static_cast<long>(at), {'\xFF', '\xFF', '\x7F'});
        break;
      case 4:
        data.resize(at + 1);
        break;
      default: {
        const size_t length = (std::min)(data.size() - at, static_cast<size_t>(1 + random() % 32));
        std::vector<char> chunk(data.begin() + static_cast<long>(at),
                                data.begin() + static_cast<long>(at + length));
        data.insert(data.begin() + static_cast<long>(random() % data.size()), chunk.begin(), chunk.end());
      }
    }
  }
  return data;
}

SIZE_T PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof(counters));
  return counters.PrivateUsage;
}

int LoadAll(const std::vector<char>& seed, const std::wstring& path, std::mt19937& random, int mutations) {
  int loaded = 0;
  for (int i = 0; i < mutations; ++i) {
    const std::vector<char> data = Mutate(seed, random);
    WriteAll(path, data);
    TImageInfo* image = CRenderEngine::LoadImageW(nullptr, path.c_str(), nullptr, 0);
    if (image == nullptr) continue;
    ++loaded;
    // Rasterise (SVG) or reach the bitmap (raster), as drawing would.
    CGlobalImage* bitmap = image->GetGlobalImage(150);
    HBITMAP handle = bitmap != nullptr ? bitmap->GetBitmap() : nullptr;
    if (bitmap != nullptr) {
      EXPECT_TRUE(bitmap->IsSizeValid());
    }
    delete image;
    // Wine keeps no per-process GDI count: follow the handle itself.
    if (handle != nullptr) {
      EXPECT_EQ(::GetObjectType(handle), 0u);
    }
  }
  return loaded;
}

// One format a test, so that CTest runs the four side by side (see the
// test's SHARDS); each has a file of its own.
class HostileImagesTest : public ::testing::TestWithParam<int> {};

std::vector<char> Seed(int format) {
  switch (format) {
    case 0:
      return ReadAll(TestImagePath(L"sample.png"));
    case 1:
      return ReadAll(TestImagePath(L"sample.gif"));
    case 2:
      return ReadAll(TestImagePath(L"sample.jpg"));
    default:
      return std::vector<char>(kSvgSeed, kSvgSeed + sizeof(kSvgSeed) - 1);
  }
}

TEST_P(HostileImagesTest, MutatedFilesLoadOrFailWithoutLeaks) {
  const int format = GetParam();
  const std::wstring path = TestImagePath((L"mutated-" + std::to_wstring(format) + L".bin").c_str());
  std::mt19937 random(20261213 + format);
  const std::vector<char> seed = Seed(format);
  ASSERT_FALSE(seed.empty());
  // A first round warms the allocator and the C runtime's file buffers.
  LoadAll(seed, path, random, kMutationsPerFormat / 10);
  const SIZE_T before = PrivateBytes();
  EXPECT_GT(LoadAll(seed, path, random, kMutationsPerFormat), 0);  // the mutations leave some files readable
  EXPECT_LT(PrivateBytes(), before + 8 * 1024 * 1024);
  ::DeleteFileW(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Formats, HostileImagesTest, ::testing::Range(0, 4));

TEST(HugeImagesTest, DeclaredSizesAllocateNothing) {
  const std::wstring path = TestImagePath(L"huge.bin");
  // A PNG whose header claims 20000 x 20000 pixels.
  std::vector<char> png = ReadAll(TestImagePath(L"sample.png"));
  ASSERT_GT(png.size(), 24u);
  const char side[4] = {0, 0, 0x4E, 0x20};
  std::copy(side, side + 4, png.begin() + 16);
  std::copy(side, side + 4, png.begin() + 20);
  WriteAll(path, png);
  EXPECT_EQ(CRenderEngine::LoadImageW(nullptr, path.c_str(), nullptr, 0), nullptr);

  // An SVG of 100000 x 100000 units parses, but no bitmap is made for it.
  const std::string svg = "<svg width=\"100000\" height=\"100000\"><rect width=\"9\" height=\"9\"/></svg>";
  WriteAll(path, std::vector<char>(svg.begin(), svg.end()));
  TImageInfo* image = CRenderEngine::LoadImageW(nullptr, path.c_str(), nullptr, 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetGlobalImage(100), nullptr);
  EXPECT_EQ(image->GetGlobalImage(200), nullptr);
  delete image;
  ::DeleteFileW(path.c_str());
}

}  // namespace
}  // namespace DuiLib
