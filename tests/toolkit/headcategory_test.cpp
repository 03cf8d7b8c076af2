/*
 * Checks the category helpers against the system data folder under a scoped home. The listing
 * holds only the folder's files, sorted, one per line ending in \r\n. The open calls pass full
 * paths to xdg-open through a recording spawner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/datafolders.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/testenv.h"
#include "toolkit/headcategory.h"

namespace {

TEST(HeadCategory, ListsTheSystemFolderSortedAndOpensItsFilesInTheDesktop) {
  testenv::ScopedHome home;
  const std::string folder = GetSystemDataFolder();
  ASSERT_TRUE(EnsureFolder(folder));
  for (const char* name : {"b.txt", "A.html", "readme"}) ASSERT_EQ(platform::ReplaceFile(folder + name, "x"), platform::FileStatus::Ok);
  ASSERT_TRUE(EnsureFolder(folder + "sub"));
  // The subfolder is left out, and A.html comes before b.txt.
  EXPECT_EQ(CategoryFileNames(), "A.html\r\nb.txt\r\nreadme\r\n");

  std::vector<std::vector<std::string>> started;
  platform::SetSpawner([&](const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    started.push_back(call);
    return true;
  });
  EXPECT_TRUE(OpenCategoryFile("b.txt"));
  // A missing file and a name that reaches outside the folder both return false. Neither reaches
  // the spawner, since only two calls are recorded.
  EXPECT_FALSE(OpenCategoryFile("missing.txt"));
  EXPECT_FALSE(OpenCategoryFile("../b.txt"));
  EXPECT_TRUE(OpenCategoryFolder());
  platform::SetSpawner(nullptr);
  const std::vector<std::vector<std::string>> want{{"xdg-open", folder + "b.txt"}, {"xdg-open", folder}};
  EXPECT_EQ(started, want);
}

}  // namespace
