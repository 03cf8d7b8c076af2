// The instance lock against other holders: a held lock refuses a newcomer without the file
// being replaced, a killed holder blocks nobody, and the holder's release removes the file.
#include "platform/instancelock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/testenv.h"

namespace {

using platform::FileStatus;
using platform::InstanceLock;

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(InstanceLockTest, ANewcomerIsRefusedAndLeavesTheHoldersFileAlone) {
  testenv::TempDir dir;
  const std::string path = dir / "Vorantis";
  InstanceLock first;
  ASSERT_EQ(first.Acquire(path), FileStatus::Ok);
  const ino_t held = InodeOf(path);
  ASSERT_NE(held, 0u);

  InstanceLock second;
  EXPECT_EQ(second.Acquire(path), FileStatus::InUse);
  EXPECT_FALSE(second.Held());
  second.Release();  // holds nothing, so removes nothing
  EXPECT_EQ(InodeOf(path), held);

  first.Release();
  EXPECT_EQ(InodeOf(path), 0u);
  // Free again once released.
  EXPECT_EQ(second.Acquire(path), FileStatus::Ok);
}

TEST(InstanceLockTest, AKilledHolderLeavesItsFileButNoLock) {
  testenv::TempDir dir;
  const std::string path = dir / "Vorantis";
  std::ofstream(path) << "";
  testenv::LockHolder holder(path);
  ASSERT_TRUE(holder.Holding()) << "no process could take the lock";
  const ino_t left = InodeOf(path);

  InstanceLock newcomer;
  EXPECT_EQ(newcomer.Acquire(path), FileStatus::InUse);
  EXPECT_EQ(InodeOf(path), left);

  holder.Kill();
  ASSERT_EQ(newcomer.Acquire(path), FileStatus::Ok);
  // The stale file is taken as it is, not replaced.
  EXPECT_EQ(InodeOf(path), left);
  EXPECT_EQ(newcomer.Path(), path);
}

TEST(InstanceLockTest, AMissingFolderIsNotFound) {
  testenv::TempDir dir;
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(dir / "missing/Vorantis"), FileStatus::NotFound);
  EXPECT_FALSE(lock.Held());
}

}  // namespace
