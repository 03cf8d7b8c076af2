#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/encoders.h"
#include "netfixture.h"
#include "netserver/lookup.h"
#include "netserver/network.h"

namespace {

class Lookups : public NetWorld {
 protected:
  tlookupmanagement* lookups = nullptr;
  struct Answer {
    LookupTicket ticket;
    int64_t user;
    uint32_t address;
  };
  std::vector<Answer> answers;

  void SetUp() override {
    NetWorld::SetUp();
    lookups = GetLookupManagement();
    ASSERT_NE(lookups, nullptr);
  }
  LookupTicket Queue(const std::string& name, int64_t user) {
    return lookups->Queue(name, user, [this](tlookupmanagement* m, LookupTicket t, int64_t u) {
      answers.push_back({t, u, m->GetAddress(t)});
    });
  }
  // Pumps the table and the loop until n answers came.
  bool AwaitAnswers(size_t n) {
    return PumpUntil([&] {
      lookups->Pump();
      return answers.size() >= n;
    }, 5000);
  }
};

TEST_F(Lookups, DottedQuadsAreAnsweredInTheNextPumpWithoutAThread) {
  const int32_t tasks = LiveTaskCount;
  const LookupTicket t = Queue("127.0.0.1", 42);
  EXPECT_EQ(lookups->GetState(t), tlookupmanagement::kQueued);
  EXPECT_EQ(lookups->BusyCount(), 1);
  EXPECT_FALSE(lookups->IsIdle());
  lookups->Pump();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].user, 42);
  EXPECT_EQ(answers[0].address, platform::net::kLoopback);
  EXPECT_EQ(LiveTaskCount, tasks);
  EXPECT_FALSE(lookups->IsValid(t));  // finished: the slot is free again
  EXPECT_TRUE(lookups->IsIdle());
}

TEST_F(Lookups, NamesGoToTheThreadsOneAtATimeWithAPoolOfOneAndAreRemembered) {
  const LookupTicket a = Queue("localhost", 1);
  const LookupTicket b = Queue("name.invalid", 2);
  lookups->Pump();
  // The one thread holds the first name; its answer waits for this thread to take it.
  EXPECT_EQ(lookups->GetState(a), tlookupmanagement::kResolving);
  EXPECT_EQ(lookups->GetState(b), tlookupmanagement::kQueued);
  ASSERT_TRUE(AwaitAnswers(2));
  EXPECT_EQ(answers[0].user, 1);
  EXPECT_EQ(answers[0].address, platform::net::kLoopback);
  EXPECT_EQ(answers[1].user, 2);
  EXPECT_EQ(answers[1].address, 0u);  // failures are answers too

  // Within 10 s both come from the history, at once, the failure included.
  Queue("LOCALHOST", 3);
  Queue("name.invalid", 4);
  lookups->Pump();
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[2].address, platform::net::kLoopback);
  EXPECT_EQ(answers[3].address, 0u);
  int32_t entry = 0;
  uint32_t address = 1;
  EXPECT_TRUE(lookups->History().Find("localhost", entry, address));
  EXPECT_EQ(address, platform::net::kLoopback);

  clock.Advance(10001);
  EXPECT_FALSE(lookups->History().Find("localhost", entry, address));
}

TEST_F(Lookups, TheHistoryIsARingThatRenewsKnownNames) {
  tlookuphistory history(3);
  history.Add("a", 1);
  history.Add("b", 2);
  history.Add("a", 11);  // renewed in place; the write position moves on all the same
  history.Add("c", 3);   // takes the first place over
  int32_t entry = 0;
  uint32_t address = 0;
  EXPECT_FALSE(history.Find("a", entry, address));
  EXPECT_TRUE(history.Find("b", entry, address));
  EXPECT_EQ(address, 2u);
  EXPECT_TRUE(history.Find("C", entry, address));
  EXPECT_EQ(entry, 0);
  tlookuphistory none(0);
  none.Add("a", 1);
  EXPECT_FALSE(none.Find("a", entry, address));
}

TEST_F(Lookups, MappedAddressesAndClosingDoNothingOnceTheProgramCloses) {
  lookups->SetMapAddresses(true);
  GetMapperIp()->Set(platform::net::kLoopback, StrToIp("192.0.2.55"));
  Queue("localhost", 1);
  ASSERT_TRUE(AwaitAnswers(1));
  EXPECT_EQ(IpToStr(answers[0].address), "192.0.2.55");

  // A socket slot that closes finishes its pending look-up.
  tnetwork* network = GetNetwork();
  SocketTicket listener;
  EXPECT_FALSE(network->OpenUdp(0, listener));
  ASSERT_TRUE(network->OpenUdp(FreePort(platform::net::SocketKind::Datagram), listener));
  const LookupTicket pending = Queue("example.invalid", 9);
  network->SetLookup(listener, pending);
  network->Close(listener);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].user, 9);
  EXPECT_FALSE(lookups->IsValid(pending));

  AppState = 2;
  const LookupTicket late = Queue("127.0.0.1", 5);
  lookups->Pump();
  EXPECT_EQ(lookups->GetState(late), tlookupmanagement::kQueued);
  AppState = AppRunning;
}

}  // namespace
