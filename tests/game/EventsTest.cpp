// The game model's events: delivery order, duplicates, unsubscribing (also during a raise), listener
// equality, and that each of the ten events reaches its own listeners only.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/GameEvents.h"
#include "core/GameModel.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

using game::BoolEvent;
using game::GameModel;
using game::PlainEvent;
using game::WeaponEvent;
using game::WeaponType;

namespace {

// Subscribes small recording components to the model's static events, raises the events and
// compares the lines the listeners wrote into one shared journal. The journal and the model are
// static and outlast a test's Runtime, so the fixture resets them around each test. Take() returns
// the journal and empties it, so an expectation covers just the raises since the previous Take().
// The last test works on a GameEvent of its own, without the fixture, to try it from several
// threads.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Each handler writes the object's name with its own suffix, so a line tells both which component
// was called and through which method. OnPlain writes the bare name.
class Recorder : public engine::Behaviour {
  public:
    void OnPlain() { Journal().push_back(Name()); }
    void OnOther() { Journal().push_back(Name() + ".other"); }
    void OnBool(bool hit) { Journal().push_back(Name() + ":" + engine::BoolText(hit)); }
    void OnWeapon(WeaponType w) { Journal().push_back(Name() + ":" + game::MemberName(w)); }
    virtual void OnVirtual() { Journal().push_back(Name() + ".virtual"); }

    // Unsubscribes itself while being called.
    void OnceOnly() {
        Journal().push_back(Name() + ".once");
        // The listener is bound anew instead of being stored; this works because listeners are
        // equal when component and method are.
        GameModel::UnsubscribePlayerHit(PlainEvent::Bind<&Recorder::OnceOnly>(this));
    }
    // Subscribes `late` while being called.
    Recorder* late = nullptr;
    void AddLate() {
        Journal().push_back(Name() + ".addLate");
        if (late) GameModel::SubscribePlayerHit(PlainEvent::Bind<&Recorder::OnPlain>(late));
        // Cleared after use so that a later raise does not subscribe the same listener again.
        // Without this, each further raise would add one more call.
        late = nullptr;
    }
};

// Overrides only OnVirtual, so the suffix ".derived" shows that the call was dispatched to the
// override and not fixed to the base method.
class DerivedRecorder : public Recorder {
  public:
    void OnVirtual() override { Journal().push_back(Name() + ".derived"); }
};

// Built once, on first use, and shared by the runtimes of all the fixture's tests.
engine::Registry& TestRegistry() {
    static engine::Registry reg = [] {
        engine::Registry r;
        r.Register<Recorder>("Recorder");
        r.Register<DerivedRecorder, Recorder>("DerivedRecorder");
        return r;
    }();
    return reg;
}

using Lines = std::vector<std::string>;

class EventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameModel::ResetProcessState();
        Journal().clear();
    }
    // Runs before the fixture's members are destroyed, so the model is reset while the runtime and
    // its components still exist.
    void TearDown() override { GameModel::ResetProcessState(); }
    // Copies before clearing. A test that raises twice without calling this in between would see
    // the lines of both raises together.
    Lines Take() {
        Lines l = Journal();
        Journal().clear();
        return l;
    }
    template <class T = Recorder>
    T* Make(const char* name) {
        return rt.CreateObject(name)->AddComponent<T>();
    }

    engine::Runtime rt{TestRegistry()};
};

TEST_F(EventsTest, ListenersAreCalledInSubscriptionOrderWithTheSameArgument) {
    Recorder* controller = Make("Controller");
    Recorder* blood = Make("BloodScreen");
    GameModel::SubscribeHealthLost(BoolEvent::Bind<&Recorder::OnBool>(controller));
    GameModel::SubscribeHealthLost(BoolEvent::Bind<&Recorder::OnBool>(blood));
    // Both calls report lost health but with different arguments: DamagePlayer delivers true and
    // DrainHealth false.
    GameModel::DamagePlayer(0.1f);
    EXPECT_EQ(Take(), (Lines{"Controller:True", "BloodScreen:True"}));
    GameModel::DrainHealth(0.1f);
    EXPECT_EQ(Take(), (Lines{"Controller:False", "BloodScreen:False"}));
}

TEST_F(EventsTest, ADuplicateSubscriptionIsCalledTwiceUntilOneUnsubscribe) {
    Recorder* a = Make("A");
    auto listener = PlainEvent::Bind<&Recorder::OnPlain>(a);
    GameModel::SubscribePlayerDied(listener);
    // Subscriptions form a list and not a set, so the second one is kept. The entries then go from
    // two to one to none, one for each unsubscribe.
    GameModel::SubscribePlayerDied(listener);
    GameModel::RaisePlayerDied();
    EXPECT_EQ(Take(), (Lines{"A", "A"}));
    GameModel::UnsubscribePlayerDied(PlainEvent::Bind<&Recorder::OnPlain>(a));
    GameModel::RaisePlayerDied();
    EXPECT_EQ(Take(), (Lines{"A"}));
    GameModel::UnsubscribePlayerDied(listener);
    GameModel::UnsubscribePlayerDied(listener);  // never subscribed any more: nothing happens
    GameModel::RaisePlayerDied();
    EXPECT_TRUE(Take().empty());
}

TEST_F(EventsTest, UnsubscribeRemovesTheLastEqualListener) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    GameModel::SubscribeLevelFinished(PlainEvent::Bind<&Recorder::OnPlain>(a));
    GameModel::SubscribeLevelFinished(PlainEvent::Bind<&Recorder::OnPlain>(b));
    GameModel::SubscribeLevelFinished(PlainEvent::Bind<&Recorder::OnPlain>(a));
    // From A, B, A the last A is removed, which leaves A, B. Removing the first would leave B, A,
    // so the order of the lines shows which one went.
    GameModel::UnsubscribeLevelFinished(PlainEvent::Bind<&Recorder::OnPlain>(a));
    GameModel::RaiseLevelFinished();
    EXPECT_EQ(Take(), (Lines{"A", "B"}));
}

TEST_F(EventsTest, ListenersAreEqualOnlyForTheSameComponentAndTheSameMethod) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    auto* d = Make<DerivedRecorder>("D");
    struct Case {
        const char* name;
        PlainEvent subscribed, unsubscribed;
        bool equal;
    };
    // The last case reaches one object through two pointer types; the listeners must still count
    // as equal, or a component could not unsubscribe what its base class subscribed.
    const std::vector<Case> cases = {
        {"same component and method", PlainEvent::Bind<&Recorder::OnPlain>(a),
         PlainEvent::Bind<&Recorder::OnPlain>(a), true},
        {"other method", PlainEvent::Bind<&Recorder::OnPlain>(a), PlainEvent::Bind<&Recorder::OnOther>(a),
         false},
        {"other component", PlainEvent::Bind<&Recorder::OnPlain>(a), PlainEvent::Bind<&Recorder::OnPlain>(b),
         false},
        {"bound through the base or the derived type", PlainEvent::Bind<&Recorder::OnVirtual>(d),
         PlainEvent::Bind<&Recorder::OnVirtual>(static_cast<Recorder*>(d)), true},
    };
    // Equality is checked twice, directly and through its effect: an equal listener removes the
    // subscription and the raise writes nothing, an unequal one leaves it and one line appears.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.subscribed == c.unsubscribed, c.equal);
        GameModel::SubscribeZombieKilled(c.subscribed);
        GameModel::UnsubscribeZombieKilled(c.unsubscribed);
        GameModel::RaiseZombieKilled();
        EXPECT_EQ(Take().size(), c.equal ? 0u : 1u);
        // Clears what an unequal case left behind, so that it is not heard in the next case. For
        // an equal case this finds nothing and does nothing.
        GameModel::UnsubscribeZombieKilled(c.subscribed);
    }
    // A virtual method bound through the base still runs the override.
    GameModel::SubscribeZombieKilled(PlainEvent::Bind<&Recorder::OnVirtual>(d));
    GameModel::RaiseZombieKilled();
    EXPECT_EQ(Take(), (Lines{"D.derived"}));
}

TEST_F(EventsTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    Recorder* c = Make("C");
    Recorder* late = Make("Late");
    a->late = late;
    // B comes first on purpose: it removes itself while the raise is under way, and a walk over
    // the changing list could then skip A, which follows it.
    GameModel::SubscribePlayerHit(PlainEvent::Bind<&Recorder::OnceOnly>(b));
    GameModel::SubscribePlayerHit(PlainEvent::Bind<&Recorder::AddLate>(a));
    GameModel::SubscribePlayerHit(PlainEvent::Bind<&Recorder::OnPlain>(c));
    GameModel::RaisePlayerHit();
    // Late was subscribed during this raise but is not called in it; A and C are still called
    // although B has gone.
    EXPECT_EQ(Take(), (Lines{"B.once", "A.addLate", "C"}));
    GameModel::RaisePlayerHit();
    // B is gone and Late has joined at the end, behind C. A no longer has anyone to add.
    EXPECT_EQ(Take(), (Lines{"A.addLate", "C", "Late"}));
}

TEST_F(EventsTest, EachEventReachesOnlyItsOwnListeners) {
    // One row for each event: how to subscribe and unsubscribe a recorder, what raises the event,
    // and the line expected from it.
    struct Wire {
        const char* name;
        std::function<void(Recorder*)> subscribe;
        std::function<void(Recorder*)> unsubscribe;
        std::function<void()> raise;
        const char* heard;  // the line its listener writes
    };
    // Turns a static subscribe or unsubscribe function into one that takes a recorder. The
    // function pointer is captured by value, since the returned lambda outlives this call.
    auto plain = [](void (*sub)(const PlainEvent&)) {
        return [sub](Recorder* r) { sub(PlainEvent::Bind<&Recorder::OnPlain>(r)); };
    };
    const std::vector<Wire> wires = {
        {"weaponChanged",
         [](Recorder* r) { GameModel::SubscribeWeaponChanged(WeaponEvent::Bind<&Recorder::OnWeapon>(r)); },
         [](Recorder* r) { GameModel::UnsubscribeWeaponChanged(WeaponEvent::Bind<&Recorder::OnWeapon>(r)); },
         [] { GameModel::SetWeapon(WeaponType::Uzi); }, "weaponChanged:Uzi"},
        {"playerHit", plain(GameModel::SubscribePlayerHit), plain(GameModel::UnsubscribePlayerHit),
         GameModel::RaisePlayerHit, "playerHit"},
        {"healthLost",
         [](Recorder* r) { GameModel::SubscribeHealthLost(BoolEvent::Bind<&Recorder::OnBool>(r)); },
         [](Recorder* r) { GameModel::UnsubscribeHealthLost(BoolEvent::Bind<&Recorder::OnBool>(r)); },
         [] { GameModel::RaiseHealthLost(true); }, "healthLost:True"},
        {"enemyKilled", plain(GameModel::SubscribeEnemyKilled), plain(GameModel::UnsubscribeEnemyKilled),
         GameModel::AddKill, "enemyKilled"},
        {"playerDied", plain(GameModel::SubscribePlayerDied), plain(GameModel::UnsubscribePlayerDied),
         GameModel::RaisePlayerDied, "playerDied"},
        {"levelFinished", plain(GameModel::SubscribeLevelFinished),
         plain(GameModel::UnsubscribeLevelFinished), GameModel::RaiseLevelFinished, "levelFinished"},
        {"duzoriraKilled", plain(GameModel::SubscribeDuzoriraKilled),
         plain(GameModel::UnsubscribeDuzoriraKilled), GameModel::RaiseDuzoriraKilled, "duzoriraKilled"},
        {"zombieKilled", plain(GameModel::SubscribeZombieKilled), plain(GameModel::UnsubscribeZombieKilled),
         GameModel::RaiseZombieKilled, "zombieKilled"},
        {"friendlySpeech", plain(GameModel::SubscribeFriendlySpeech),
         plain(GameModel::UnsubscribeFriendlySpeech), GameModel::RaiseFriendlySpeech, "friendlySpeech"},
        {"settingsChanged", plain(GameModel::SubscribeSettingsChanged),
         plain(GameModel::UnsubscribeSettingsChanged), GameModel::RaiseSettingsChanged, "settingsChanged"},
    };
    std::vector<Recorder*> recorders;
    // All recorders subscribe before anything is raised, so an event delivered to the wrong list
    // would show as a wrong or additional line. Each recorder bears its event's name, which is how
    // the expected line identifies it.
    for (const auto& w : wires) {
        recorders.push_back(Make(w.name));
        w.subscribe(recorders.back());
    }
    for (const auto& w : wires) {
        w.raise();
        EXPECT_EQ(Take(), (Lines{w.heard})) << w.name;
    }
    // Wires and recorders were filled in the same order, so one index pairs them.
    for (size_t i = 0; i < wires.size(); ++i) wires[i].unsubscribe(recorders[i]);
    for (const auto& w : wires) {
        w.raise();
        EXPECT_TRUE(Take().empty()) << w.name << " still delivered after unsubscribing";
    }
}

TEST_F(EventsTest, EnemyKilledIsRaisedAfterTheKillIsCounted) {
    // Static, because the listener is a plain function pointer and its lambda can capture nothing.
    // The -1 would remain if the listener were never called.
    static int seenKills = -1;
    GameModel::SubscribeEnemyKilled(PlainEvent::Function(+[] { seenKills = GameModel::kills; }));
    GameModel::kills = 4;
    GameModel::AddKill();
    // From 4, a raise before the count would have shown 4.
    EXPECT_EQ(seenKills, 5);
}

TEST_F(EventsTest, AListenerWhoseComponentWasDestroyedIsSkipped) {
    engine::GameObject* gone = rt.CreateObject("Gone");
    GameModel::SubscribeSettingsChanged(PlainEvent::Bind<&Recorder::OnPlain>(gone->AddComponent<Recorder>()));
    GameModel::SubscribeSettingsChanged(PlainEvent::Bind<&Recorder::OnPlain>(Make("Kept")));
    // Destroyed without unsubscribing, so its listener stays behind with no component to call; the
    // raise has to pass over it and still reach Kept.
    rt.Destroy(gone);
    rt.Step();
    GameModel::RaiseSettingsChanged();
    EXPECT_EQ(Take(), (Lines{"Kept"}));
}

TEST_F(EventsTest, EmptyListenersAreIgnoredAndRaisingWithNoListenersDoesNothing) {
    GameModel::RaiseFriendlySpeech();
    // The cast gives the null pointer a component type to bind to. A listener bound to null and a
    // default one are both accepted without an effect on the raise.
    GameModel::SubscribeFriendlySpeech(PlainEvent::Bind<&Recorder::OnPlain>(static_cast<Recorder*>(nullptr)));
    GameModel::SubscribeFriendlySpeech(PlainEvent{});
    GameModel::RaiseFriendlySpeech();
    EXPECT_TRUE(Take().empty());
}

TEST(GameEventTest, ConcurrentSubscribesAndUnsubscribesLoseNoUpdate) {
    static game::GameEvent<> event;
    static std::atomic<int> calls;
    // The counter is static, so it is set back in case the test runs more than once in one
    // process.
    calls = 0;
    auto listener = PlainEvent::Function(+[] { calls.fetch_add(1); });
    auto other = PlainEvent::Function(+[] {});
    constexpr int kThreads = 4, kEach = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // Each round adds one listener for good and another only briefly. A thread may remove
            // an equal entry added by a different thread, but since each subscribes before it
            // unsubscribes, there is one to remove and none remains at the end.
            for (int i = 0; i < kEach; ++i) {
                event.Subscribe(listener);
                event.Subscribe(other);
                event.Unsubscribe(other);
            }
        });
    for (auto& t : threads) t.join();
    // 4 threads of 300 rounds leave 1200 listeners. An update overwritten by another thread would
    // make the count differ, and the raise then confirms that the 1200 entries are the counting
    // ones.
    EXPECT_EQ(event.ListenerCount(), static_cast<size_t>(kThreads * kEach));
    event.Raise();
    EXPECT_EQ(calls.load(), kThreads * kEach);
    // The event is static too, so its listeners would otherwise still be there on a repeated run.
    event.Clear();
}

}  // namespace
