/*
 * Exercises the singleton registry behind ServiceSlot and GetSingleton. A getter builds its object
 * once, runs Create, records it in SingletonRegistry, and keeps global counts of registrations,
 * unregistrations, re-registrations, overflows and live objects. Every test service derives from
 * tcounted, which bumps two file-scope counters on construction and destruction. Other services
 * model a set-up that calls its own getter, one that throws, a destructor that creates a service,
 * and a pair that recreate each other while shutting down. The fixture frees services before each
 * test, zeroes the counters, and afterwards walks the shutdown and resets the registry, so the
 * first registered object always lands in entry 1.
 */
#include "foundation/rootobject.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>
#include "support/services.h"

namespace {

// Shared by every counted service; Registry::SetUp zeroes both after freeing leftovers, so no test
// counts another test's objects.
int constructed = 0;
int destroyed = 0;

class tcounted : public trootobject {
 public:
  tcounted() { ++constructed; }
  ~tcounted() override { ++destroyed; }
};

class tplain : public tcounted {
 public:
  // The flag is set only after the base Create returns, so a true value shows the getter ran the
  // whole set-up before handing the object out.
  void Create() override {
    tcounted::Create();
    setUp = true;
  }
  bool setUp = false;
};
inline ServiceSlot<tplain> PlainSlot;
inline tplain* GetPlain() { return GetSingleton(PlainSlot); }

// A set-up that asks for its own service.
class tselfish;
inline ServiceSlot<tselfish> SelfishSlot;
tselfish* GetSelfish();
class tselfish : public tcounted {
 public:
  void Create() override {
    tcounted::Create();
    // Called while this object is still being set up: the getter must hand back this same object
    // rather than build a second one, which the test checks through constructed staying 1.
    seenDuringSetUp = GetSelfish();
  }
  tselfish* seenDuringSetUp = nullptr;
};
tselfish* GetSelfish() { return GetSingleton(SelfishSlot); }

class tfailing : public tcounted {
 public:
  void Create() override {
    tcounted::Create();
    // Thrown after the base Create, so the getter has to undo a registration that already
    // happened; the test expects a null result, an empty slot and one destruction.
    throw std::runtime_error("set-up failed");
  }
};
inline ServiceSlot<tfailing> FailingSlot;

// Services numbered by a template parameter, to fill the registry with distinct classes.
template <int N>
class tnumbered : public tcounted {};
// Each N gives a distinct class and slot, so instantiating 200 of them fills 200 registry entries.
template <int N>
inline ServiceSlot<tnumbered<N>> NumberedSlot;

// A destructor that creates another service, as shutdown-time code may.
class tlate : public tcounted {};
inline ServiceSlot<tlate> LateSlot;
class tcreatesondestroy : public tcounted {
 public:
  // Runs inside the shutdown walk, so the tlate it creates is registered after the walk has passed
  // its place and must be caught by a later pass.
  ~tcreatesondestroy() override { GetSingleton(LateSlot); }
};
inline ServiceSlot<tcreatesondestroy> CreatesSlot;

// Two services that bring each other back when destroyed, until told to stop.
bool bounce = true;
class tping;
class tpong;
inline ServiceSlot<tping> PingSlot;
inline ServiceSlot<tpong> PongSlot;
class tping : public tcounted {
 public:
  ~tping() override;
};
class tpong : public tcounted {
 public:
  ~tpong() override {
    if (bounce) GetSingleton(PingSlot);
  }
};
tping::~tping() {
  // Together with ~tpong this forms a loop: freeing either one creates the other, so shutdown
  // never empties the registry while bounce is true.
  if (bounce) GetSingleton(PongSlot);
}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    // Frees anything an earlier test left before the counters are zeroed, so those destructions
    // are not counted here.
    testenv::FreeServices();
    constructed = destroyed = 0;
  }
  void TearDown() override {
    // Shutdown first, then ResetRegistry, so the next test finds every entry and every count
    // empty.
    FreeRegisteredServices();
    ResetRegistry();
  }
};

}  // namespace

TEST_F(Registry, GetterCreatesOnceAndRunsTheSetUp) {
  tplain* first = GetPlain();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->setUp);
  EXPECT_EQ(GetPlain(), first);
  EXPECT_EQ(constructed, 1);
  EXPECT_EQ(PlainSlot.Get(), first);
  EXPECT_EQ(first->OwningSlot(), PlainSlot.Address());
  // The first registered object sits in entry 1; entry 0 is where the overflow object goes, as the
  // two-hundred-services test shows.
  EXPECT_EQ(RegistryFind(first, false), 1);
  // ClassName holds the demangled type name, anonymous namespace included.
  EXPECT_EQ(SingletonRegistry[1].ClassName, "(anonymous namespace)::tplain");
  EXPECT_EQ(SingletonRegistry[1].LiveCount, 1);
  EXPECT_EQ(SingletonRegistry[1].RegisterCount, 1);
  EXPECT_EQ(RegisteredCount, 1);
  EXPECT_EQ(LiveCount, 1);
}

TEST_F(Registry, SlotGivesItsObjectOnlyAsItsClassOrABaseOfIt) {
  tplain plain;
  tselfish selfish;
  ServiceSlot<tcounted> counted;
  ServiceSlot<tplain> plainOnly;
  *counted.Address() = &plain;
  *plainOnly.Address() = &selfish;
  // The slot of base type tcounted yields the tplain it holds. plainOnly holds a tselfish, which
  // is not a tplain, so Get yields null until the slot holds a real tplain.
  EXPECT_EQ(counted.Get(), &plain);
  EXPECT_EQ(plainOnly.Get(), nullptr);
  *plainOnly.Address() = &plain;
  EXPECT_EQ(plainOnly.Get(), &plain);
}

TEST_F(Registry, NullSlotGivesNull) {
  // A null slot pointer returns null at once and builds nothing.
  EXPECT_EQ(GetSingleton(static_cast<ServiceSlot<tplain>*>(nullptr)), nullptr);
  EXPECT_EQ(constructed, 0);
}

TEST_F(Registry, SetUpCallingItsOwnGetterGetsItself) {
  tselfish* object = GetSelfish();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->seenDuringSetUp, object);
  EXPECT_EQ(constructed, 1);
  EXPECT_EQ(RegisteredCount, 1);
}

TEST_F(Registry, FailedSetUpLeavesSlotEmptyAndCountsOneRegistrationAndOne) {
  // The failed object was registered and unregistered again, so the two counts each read 1 while
  // LiveCount returns to 0.
  EXPECT_EQ(GetSingleton(FailingSlot), nullptr);
  EXPECT_FALSE(FailingSlot);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(RegisteredCount, 1);
  EXPECT_EQ(UnregisteredCount, 1);
  EXPECT_EQ(LiveCount, 0);
  // The next call tries again.
  EXPECT_EQ(GetSingleton(FailingSlot), nullptr);
  EXPECT_EQ(constructed, 2);
  // The shutdown walk must not free the dead objects the entries still name.
  EXPECT_EQ(FreeRegistryPass(), 0);
  EXPECT_EQ(destroyed, 2);
}

TEST_F(Registry, DestroyedServiceIsRebuiltOnTheNextCall) {
  tplain* first = GetPlain();
  // Deleting directly runs the unregistering in the destructor, which empties the slot but leaves
  // the entry's pointer in place.
  delete first;  // what the shutdown does through the registry
  EXPECT_FALSE(PlainSlot);
  EXPECT_EQ(UnregisteredCount, 1);
  EXPECT_EQ(SingletonRegistry[1].Object, first) << "the entry keeps its identity";
  tplain* second = GetPlain();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(constructed, 2);
  // The entry is taken again only by an object at the same address.
  int expected = (second == first) ? 1 : 2;
  EXPECT_EQ(RegistryFind(second, false), expected);
  EXPECT_EQ(ReRegisteredCount, second == first ? 1 : 0);
  // Only the second object is still live, so the pass frees exactly one.
  EXPECT_EQ(FreeRegistryPass(), 1);
  EXPECT_EQ(destroyed, 2);
}

namespace {
// The fold expression calls GetSingleton on each NumberedSlot in index order, so service 199 is
// registered last.
template <int... N>
void GetNumbered(std::integer_sequence<int, N...>) {
  (GetSingleton(NumberedSlot<N>), ...);
}
template <int... N>
std::vector<trootobject*> NumberedObjects(std::integer_sequence<int, N...>) {
  return {NumberedSlot<N>.Get()...};
}
}  // namespace

TEST_F(Registry, TheTwoHundredthServiceOverflows) {
  // Entries 1 to 199 take services 0 to 198; service 199 finds no free entry, goes to entry 0 and
  // counts as the one overflow.
  auto all = std::make_integer_sequence<int, 200>();
  GetNumbered(all);
  std::vector<trootobject*> objects = NumberedObjects(all);
  EXPECT_EQ(RegisteredCount, 200);
  EXPECT_EQ(OverflowCount, 1);
  EXPECT_EQ(SingletonRegistry[0].Object, objects[199]);
  EXPECT_EQ(SingletonRegistry[199].Object, objects[198]);
  // Unregistering the overflow object changes nothing.
  trootobject* overflow = objects[199];
  // Deleting the overflow object leaves UnregisteredCount at 0 and LiveCount at 200, since entry 0
  // is not unregistered.
  delete overflow;
  EXPECT_EQ(UnregisteredCount, 0);
  EXPECT_EQ(LiveCount, 200);
  EXPECT_EQ(SingletonRegistry[0].LiveCount, 1);
  FreeRegisteredServices();
  // The 199 freed by the shutdown plus the overflow deleted by hand make 200 destructions, yet one
  // live count stays behind for entry 0.
  EXPECT_EQ(destroyed, 200);
  EXPECT_EQ(LiveCount, 1) << "the overflow entry is never unregistered";
}

TEST_F(Registry, ShutdownWalkFreesNewestFirstAndClearsEntries) {
  GetSingleton(NumberedSlot<0>);
  GetSingleton(NumberedSlot<1>);
  GetSingleton(NumberedSlot<2>);
  trootobject* newest = NumberedSlot<2>.Get();
  // Three registrations fill entries 1 to 3, newest last; the pass frees all three, empties their
  // slots and nulls each entry.
  EXPECT_EQ(RegistryFind(newest, false), 3);
  EXPECT_EQ(FreeRegistryPass(), 3);
  EXPECT_FALSE(NumberedSlot<0>);
  EXPECT_FALSE(NumberedSlot<2>);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(SingletonRegistry[i].Object, nullptr);
  EXPECT_EQ(UnregisteredCount, 3);
  EXPECT_EQ(LiveCount, 0);
}

TEST_F(Registry, ServiceCreatedDuringShutdownIsFreedInALaterPass) {
  GetSingleton(CreatesSlot);
  // The walk repeats passes while objects remain: the first frees tcreatesondestroy, whose
  // destructor builds a tlate, and a later pass frees that, giving 2 constructions and 2
  // destructions.
  FreeRegisteredServices();
  EXPECT_EQ(constructed, 2);
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(LateSlot);
  EXPECT_EQ(LiveCount, 0);
}

TEST_F(Registry, ShutdownStopsAfterAHundredFurtherPasses) {
  GetSingleton(PingSlot);
  FreeRegisteredServices();
  // The first pass frees the one object; each of the hundred further passes meets the new
  // partner above the freed entry and then the one it brings back below it.
  EXPECT_EQ(destroyed, 201);
  // Passes stop once their limit is reached, leaving one partner alive.
  EXPECT_EQ(LiveCount, 1);
  // Let the survivor go without bringing its partner back.
  bounce = false;
  // With bounce off, one further pass frees the survivor without bringing a partner back.
  EXPECT_EQ(FreeRegistryPass(), 1);
  EXPECT_EQ(LiveCount, 0);
  bounce = true;
}

TEST_F(Registry, FreeObjClearsTheVariableAndCallsTheHook) {
  // Static because the hook lambda captures nothing and still has to reach the list.
  static std::vector<trootobject*> hooked;
  hooked.clear();
  platform::ScopedHook hook(FoundationHooksSlots().BeforeFreeObj,
                           [](trootobject* object) { hooked.push_back(object); });
  // CreatePlain runs Create, as the setUp check shows, but does not register the object.
  auto owned = CreatePlain<tplain>();
  EXPECT_TRUE(owned->setUp);
  EXPECT_EQ(RegisteredCount, 0) << "a plain object is not registered";
  tplain* object = owned.release();
  // FreeObj takes the variable by reference: it calls the BeforeFreeObj hook, deletes the object
  // and sets the variable to null.
  FreeObj(object);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(destroyed, 1);
  ASSERT_EQ(hooked.size(), 1u);
  FreeObj(object);  // a variable already nil: nothing
  EXPECT_EQ(hooked.size(), 1u);
  // A pointer that is not a trootobject is still deleted and nulled, but the hook is not called.
  int* number = new int(4);
  FreeObj(number);
  EXPECT_EQ(number, nullptr);
  EXPECT_EQ(hooked.size(), 1u);
}

TEST_F(Registry, IdleByDefault) {
  // A service reports idle unless a subclass says otherwise.
  EXPECT_TRUE(GetPlain()->IsIdle());
}

TEST(StringListFromText, OneItemPerLine) {
  // "\r\n", "\n" and a lone "\r" each end a line, and the final "\n" adds no empty item, giving
  // four items. Empty text gives an empty list rather than null.
  auto list = StringListFromText("a\r\nb\nc\rd\n");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 4);
  EXPECT_EQ((*list)[0], "a");
  EXPECT_EQ((*list)[3], "d");
  EXPECT_EQ(StringListFromText("")->Count(), 0);
}
