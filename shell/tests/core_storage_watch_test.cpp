// When what a page stores has grown past its bound, and what a folder of
// stored data takes on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/folder_size.hpp"
#include "core/storage_watch.hpp"

namespace quorvo::core {
namespace {

struct Readings {
  const char* name;
  std::vector<long long> kib;
  std::vector<bool> over;
};

class StorageWatchCase : public ::testing::TestWithParam<Readings> {};

// Readings are fed in order to one watch with a bound of 100 KiB, and over() keeps state between
// calls. Going from 500 to 601 is 101 above the base and says over.
TEST_P(StorageWatchCase, SaysOverPastTheBoundAboveTheSmallestReading) {
  StorageWatch watch(100);
  std::vector<bool> over;
  for (const auto kib : GetParam().kib) over.push_back(watch.over(kib));
  EXPECT_EQ(over, GetParam().over);
}

// In the last row 101 says over and becomes the base, so 201 is exactly 100 above it and passes,
// while 202 does not.
INSTANTIATE_TEST_SUITE_P(
    Table, StorageWatchCase,
    ::testing::Values(
        Readings{"Steady", {500, 520, 510, 600}, {false, false, false, false}},
        Readings{"GrowsPast", {500, 550, 601}, {false, false, true}},
        // What was dropped since the page came in lowers the base.
        Readings{"BaseFollowsTheLowest", {500, 300, 401}, {false, false, true}},
        // After saying over, the reading then is the base.
        Readings{"AfreshAfterOver", {0, 101, 150, 201, 202}, {false, true, false, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StorageWatch, ANewPageTakesItsFirstReadingAsTheBase) {
  StorageWatch watch(100);
  EXPECT_FALSE(watch.over(0));
  // Without the restart the base would stay 0 and the reading of 1000 would already be over.
  // Afterwards 1000 is the base, 1100 sits on the bound and 1101 is past it.
  watch.restart();
  EXPECT_FALSE(watch.over(1000));
  EXPECT_FALSE(watch.over(1100));
  EXPECT_TRUE(watch.over(1101));
}

TEST(StorageWatch, DefaultsTo128MiB) {
  // Readings are in KiB, so the default bound is 128 * 1024 = 131072; reaching it is allowed and
  // 131073 is over.
  StorageWatch watch;
  EXPECT_FALSE(watch.over(0));
  EXPECT_FALSE(watch.over(128LL * 1024));
  EXPECT_TRUE(watch.over(128LL * 1024 + 1));
}

class Folder {
 public:
  // The clock's tick count goes into the name so that separate folders do not share files.
  Folder()
      : path_(std::filesystem::temp_directory_path() /
              ("quorvo-folder-size-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
    std::filesystem::create_directories(path_);
  }
  // A copy would delete the folder in its destructor while the original still used it.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  // The error_code form keeps a failed removal from throwing out of the destructor, which would
  // end the program.
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  // A file stream does not create missing parent folders, so they are made first. The temporary
  // stream closes at the end of its statement, so the bytes are written before the folder is
  // measured.
  void write(const std::filesystem::path& name, std::size_t bytes) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << std::string(bytes, 'x');
  }

 private:
  std::filesystem::path path_;
};

TEST(FolderKib, CountsEveryFileBelowTheFolderAtLeastOneBlockEach) {
  const Folder folder;
  EXPECT_EQ(folder_kib(folder.path()), 0);
  folder.write("a", std::size_t{10} * 1024);                                 // 10 KiB
  folder.write("IndexedDB/x/b", 1024 + 1);                                   // two KiB: one block
  folder.write("Cache/c/d/e", 0);                                            // empty: one block
  for (int i = 0; i < 8; ++i) folder.write("many/" + std::to_string(i), 1);  // 8 blocks
  // The 10 KiB file counts as 10 and each of the ten smaller files as one block; the folders
  // themselves add nothing.
  EXPECT_EQ(folder_kib(folder.path()), 10 + kDiskBlockKib + kDiskBlockKib + 8 * kDiskBlockKib);
}

TEST(FolderKib, AFolderThatDoesNotExistTakesNothing) {
  const Folder folder;
  EXPECT_EQ(folder_kib(folder.path() / "missing"), 0);
}

}  // namespace
}  // namespace quorvo::core
