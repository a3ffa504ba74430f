// The frame loop's rules: event order, alarms, the dispatch rule, destroy, deactivation, rooms.
#include "runtime/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rt::Engine;
using rt::Instance;

// The recorders reach the running test's log through this pointer. The fixture sets it in SetUp
// and clears it in TearDown, so it never points at the log of a finished test, and trace() does
// nothing while it is null.
std::vector<std::string>* g_trace = nullptr;
void trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Records every event it gets, tagged with its name.
class Recorder : public Instance {
    // Names the class and its parent kind. Queries such as count<Recorder>() go by this chain when
    // they take in Child and GrandChild.
    RT_KIND(Recorder, Instance)
public:
    // The creation event runs before a caller can change the tag, so a creation is logged as
    // "r:create" whatever the tag becomes later.
    std::string tag = "r";
    void on_create() override { trace(tag + ":create"); }
    void on_room_start() override { trace(tag + ":room_start"); }
    void on_alarm(int i) override { trace(tag + ":alarm" + std::to_string(i)); }
    void on_async(const rt::AsyncEvent&) override { trace(tag + ":async"); }
    void on_global_tap(const rt::Gesture&) override { trace(tag + ":tap"); }
    void on_step() override { trace(tag + ":step"); }
    void on_end_step() override { trace(tag + ":end_step"); }
    void on_draw() override { trace(tag + ":draw"); }
    void on_draw_overlay_begin() override { trace(tag + ":overlay_begin"); }
    void on_draw_overlay() override { trace(tag + ":overlay"); }
    void on_draw_overlay_end() override { trace(tag + ":overlay_end"); }
    void on_destroy() override { trace(tag + ":destroy"); }
};

class Child : public Recorder {
    RT_KIND(Child, Recorder)
public:
    // Writes its own line before calling the parent, so the order in the log shows where the
    // parent's handler was called.
    void on_step() override {
        trace(tag + ":child_step_before");
        Recorder::on_step();
    }
};
class GrandChild : public Child {
    RT_KIND(GrandChild, Child)
};
// Outside the Recorder family and silent in the log: it must not turn up in Recorder queries, and
// it serves where only ids or draw order matter.
class Other : public Instance {
    RT_KIND(Other, Instance)
};

struct EngineTest : ::testing::Test {
    std::vector<std::string> log;
    // Declared after the log, so it is destroyed before it.
    Engine engine;
    void SetUp() override {
        g_trace = &log;
        rt::RoomDef a;
        a.name = "a";
        engine.add_room(a);
        rt::RoomDef b;
        b.name = "b";
        // Runs each time room b is built, including on a restart. The new recorder logs "r:create"
        // first and gets its tag afterwards.
        b.place_instances = [](Engine& e) { e.create<Recorder>(0, 0).tag = "placed"; };
        engine.add_room(b);
        engine.start("a");
    }
    void TearDown() override { g_trace = nullptr; }
};

TEST_F(EngineTest, OneFrameDeliversEventsInTheDocumentedOrder) {
    auto& r = engine.create<Recorder>(0, 0);
    r.alarm[1] = 1;
    engine.post_async(rt::AsyncEvent{});
    engine.input().touch_down(10, 10);
    // This frame takes in the press and uses up the first alarm and event. What it logged is
    // cleared below, and only the next frame is compared.
    engine.step_frame();
    // Released after a frame with the finger down, so the tap falls into the same frame as the
    // second alarm and event.
    engine.input().touch_up(10, 10);
    log.clear();
    // The first frame has used up the alarm, so it is set again; a value of 1 fires in the very
    // next frame.
    r.alarm[1] = 1;
    engine.post_async(rt::AsyncEvent{});
    engine.step_frame();
    const std::vector<std::string> expected = {"r:alarm1", "r:async", "r:tap", "r:step", "r:end_step",
                                               "r:draw", "r:overlay_begin", "r:overlay", "r:overlay_end"};
    EXPECT_EQ(log, expected);
}

TEST_F(EngineTest, CreateRunsInsideTheCallSoCallerFieldsWin) {
    struct Setter : Instance {
        int value = 0;
        void on_create() override { value = 5; }
    };
    auto& s = engine.create<Setter>(3, 4, -2);
    // Already 5 when create() returns, so the handler ran inside the call. If it ran later, it
    // would overwrite the 9 set below.
    EXPECT_EQ(s.value, 5);
    s.value = 9;  // the caller's value replaces the creation default
    engine.step_frame();
    EXPECT_EQ(s.value, 9);
    EXPECT_EQ(s.x, 3);
    EXPECT_EQ(s.ystart, 4);
    EXPECT_EQ(s.depth(), -2);
}

TEST_F(EngineTest, AlarmsCountFramesAndZeroSwitchesOff) {
    struct Timer : Instance {
        std::vector<uint64_t> fired;
        void on_alarm(int i) override {
            fired.push_back(engine().frame());
            // Set to 4 in frame 1 it fires in frame 5, and set again there it fires in frame 9.
            // The third firing does not set it again, so frames 10 to 12 stay quiet.
            if (i == 0 && fired.size() < 3) alarm[0] = 4;  // re-arm from inside the handler
        }
    };
    auto& t = engine.create<Timer>(0, 0);
    t.alarm[0] = 1;
    // Zero turns the alarm off without firing it: it reads -1 afterwards, and the list of firings
    // holds nothing extra from it.
    t.alarm[5] = 0;
    for (int i = 0; i < 12; ++i) engine.step_frame();
    EXPECT_EQ(t.fired, (std::vector<uint64_t>{1, 5, 9}));
    EXPECT_EQ(t.alarm[5], -1);
}

TEST_F(EngineTest, ChildHandlerReplacesParentAndCallsItWhereItChooses) {
    auto& c = engine.create<Child>(0, 0);
    c.tag = "c";
    log.clear();
    engine.step_frame();
    auto it = std::find(log.begin(), log.end(), "c:child_step_before");
    ASSERT_NE(it, log.end());
    // The parent's line must follow directly, which shows that it came from the child's call and
    // after the child's own line.
    EXPECT_EQ(*(it + 1), "c:step");
}

TEST_F(EngineTest, KindQueriesIncludeDescendantsInCreationOrder) {
    // The kinds are created out of family order, so the list a, b, c can only follow creation, not
    // a grouping by kind.
    auto& a = engine.create<GrandChild>(0, 0);
    auto& b = engine.create<Recorder>(0, 0);
    auto& c = engine.create<Child>(0, 0);
    engine.create<Other>(0, 0);
    EXPECT_EQ(engine.count<Recorder>(), 3);
    EXPECT_EQ(engine.count<Child>(), 2);
    EXPECT_EQ(engine.count<GrandChild>(), 1);
    EXPECT_EQ(engine.first<Recorder>(), &a);
    auto all = engine.all<Recorder>();
    EXPECT_EQ(all, (std::vector<Recorder*>{&a, &b, &c}));
    EXPECT_TRUE(a.is<Recorder>());
    EXPECT_FALSE(b.is<Child>());
    a.destroy();
    // The destroyed GrandChild was the first Child until now. The lookup passes over it at once,
    // without a frame in between.
    EXPECT_EQ(engine.first<Child>(), &c);
}

TEST_F(EngineTest, DispatchSkipsInstancesCreatedOrDestroyedOrDeactivatedDuringIt) {
    struct Actor : Instance {
        std::function<void(Actor&)> act;
        int steps = 0;
        int* outside_count = nullptr;  // survives the instance's reclaim
        void on_step() override {
            ++steps;
            if (outside_count) ++*outside_count;
            if (act) act(*this);
        }
    };
    // The destroyed instance may be gone after the frame, so its steps are counted out here
    // instead of being read from the instance.
    int victim_steps = 0;
    // Created first so that it steps first: the other two must not have had their step yet when it
    // destroys one and puts the other to sleep.
    auto& first = engine.create<Actor>(0, 0);
    auto& victim = engine.create<Actor>(0, 0);
    victim.outside_count = &victim_steps;
    auto& frozen = engine.create<Actor>(0, 0);
    Actor* spawned = nullptr;
    first.act = [&](Actor& self) {
        // The action runs once only. By the second frame the victim may no longer exist, and
        // destroying it again would use a dead reference.
        if (spawned) return;
        victim.destroy();
        self.engine().deactivate(frozen);
        spawned = &self.engine().create<Actor>(0, 0);
    };
    engine.step_frame();
    EXPECT_EQ(first.steps, 1);
    EXPECT_EQ(victim_steps, 0);
    EXPECT_EQ(frozen.steps, 0);
    EXPECT_EQ(spawned->steps, 0);  // created during the step: gets the next one
    engine.step_frame();
    EXPECT_EQ(spawned->steps, 1);
    EXPECT_EQ(frozen.steps, 0);
}

TEST_F(EngineTest, ActivatedDuringADispatchJoinsFromTheNextOne) {
    struct Waker : Instance {
        rt::InstanceId sleeper = 0;
        void on_step() override { engine().activate(sleeper); }
    };
    struct Sleeper : Instance {
        int steps = 0, end_steps = 0;
        void on_step() override { ++steps; }
        void on_end_step() override { ++end_steps; }
    };
    // The waker is created before the sleeper and so steps earlier. The sleeper is awake by the
    // time its turn would come, yet it misses this step because it was asleep when the dispatch
    // began. The end step of the same frame is a new dispatch, and it takes part in that.
    auto& w = engine.create<Waker>(0, 0);
    auto& s = engine.create<Sleeper>(0, 0);
    w.sleeper = s.id();
    engine.deactivate(s);
    engine.step_frame();
    EXPECT_EQ(s.steps, 0);
    EXPECT_EQ(s.end_steps, 1);
}

TEST_F(EngineTest, DestroyRunsAtOnceAndHidesTheInstance) {
    auto& r = engine.create<Recorder>(0, 0);
    // The handle keeps the id rather than the address, so it can be looked up after the instance
    // is gone and gives null.
    rt::Handle<Recorder> h(r);
    log.clear();
    r.destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"r:destroy"}));
    EXPECT_EQ(engine.get(h), nullptr);
    EXPECT_FALSE(engine.alive(h.id));
    EXPECT_FALSE(engine.exists<Recorder>());
    // Called before any frame has run, while the reference can still be used.
    r.destroy();  // a second destroy does nothing
    EXPECT_EQ(log.size(), 1u);
    engine.step_frame();
    EXPECT_EQ(log.size(), 1u);
    // Counted after a frame, once the destroyed instance has been cleared away.
    EXPECT_EQ(engine.instance_count(), 0u);
}

TEST_F(EngineTest, DeactivatedInstancesGetNothingAndAreNotFound) {
    struct Busy : Instance {
        int steps = 0, alarms = 0, draws = 0;
        void on_step() override { ++steps; }
        void on_alarm(int) override { ++alarms; }
        void on_draw() override { ++draws; }
    };
    auto& keep = engine.create<Busy>(0, 0);
    auto& b = engine.create<Busy>(0, 0);
    // Given an alarm of 2 and a speed of 1, so five frames awake would fire the alarm and move it
    // to y = 5. Asleep, both must stand still.
    b.alarm[0] = 2;
    b.set_vspeed(1);
    engine.deactivate_all(&keep);
    for (int i = 0; i < 5; ++i) engine.step_frame();
    EXPECT_EQ(b.steps + b.alarms + b.draws, 0);
    EXPECT_EQ(b.alarm[0], 2);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(keep.steps, 5);
    EXPECT_EQ(engine.count<Busy>(), 1);
    // Looking it up gives null, as for a destroyed instance; only alive() tells a sleeper from one
    // that is gone.
    EXPECT_EQ(engine.get(b.id()), nullptr);
    EXPECT_TRUE(engine.alive(b.id()));  // asleep, not gone
    auto& fresh = engine.create<Busy>(0, 0);  // created while others sleep: active
    engine.step_frame();
    EXPECT_EQ(fresh.steps, 1);
    engine.activate_all();
    engine.step_frame();
    // The alarm goes on from 2, not from a value that ran down during sleep, so it fires in this
    // second frame. Two frames at speed 1 also give y = 2.
    engine.step_frame();
    EXPECT_EQ(b.alarms, 1);
    EXPECT_EQ(b.y, 2);
}

// A room put to sleep keeps its persistent instances awake, so none is carried asleep into the next
// room, where nothing would wake it.
TEST_F(EngineTest, DeactivatingTheRoomSparesPersistentInstances) {
    auto& keep = engine.create<Recorder>(0, 0);
    auto& room_own = engine.create<Recorder>(0, 0);
    auto& lasting = engine.create<Recorder>(0, 0);
    lasting.persistent = true;
    engine.deactivate_room(&keep);
    EXPECT_TRUE(keep.active());
    EXPECT_FALSE(room_own.active());
    EXPECT_TRUE(lasting.active());
    // The ids are read before the room changes, because the room's own instance is removed with it
    // and its reference must not be used after that.
    const rt::InstanceId asleep = room_own.id(), awake = lasting.id();
    engine.room_goto("b");
    engine.step_frame();
    EXPECT_TRUE(engine.get(awake));
    EXPECT_FALSE(engine.alive(asleep));
}

TEST_F(EngineTest, RoomChangeIsDeferredToTheNextFrameAndKeepsPersistentInstances) {
    struct Goer : Instance {
        int steps_after = 0;
        bool asked = false;
        void on_step() override {
            // Asks once only; without the flag every further step would ask for the room again.
            if (!asked) {
                engine().room_goto("b");
                asked = true;
            } else {
                ++steps_after;
            }
        }
    };
    auto& stay = engine.create<Recorder>(0, 0);
    stay.tag = "stay";
    stay.persistent = true;
    auto& goer = engine.create<Goer>(0, 0);
    // The goer is not persistent and goes with room a, so from here on it is looked up through the
    // handle, not the reference.
    rt::Handle<Goer> goer_h(goer);
    engine.step_frame();
    EXPECT_EQ(engine.room_name(), "a");  // the rest of the frame ran in the old room
    EXPECT_NE(engine.get(goer_h), nullptr);
    log.clear();
    // The change happens as this frame begins. Room b's instance is created first, and then
    // room_start goes out in creation order, so the older "stay" hears it before "placed".
    engine.step_frame();
    EXPECT_EQ(engine.room_name(), "b");
    EXPECT_EQ(engine.get(goer_h), nullptr);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "r:create");  // the tag is set after the creation ran
    EXPECT_EQ(log[1], "stay:room_start");
    EXPECT_EQ(log[2], "placed:room_start");
    EXPECT_EQ(std::count(log.begin(), log.end(), "stay:destroy"), 0);
}

TEST_F(EngineTest, LeavingARoomTellsEveryActiveInstanceBeforeItIsRemoved) {
    // Each records the event and whether the engine still finds it then.
    struct Leaver : Instance {
        std::string tag;
        void on_room_end() override {
            // Looks itself up at the moment of the event: the ending room must still be whole, and
            // an instance removed too early would log ":room_end_gone".
            trace(tag + (engine().get(id()) ? ":room_end" : ":room_end_gone"));
        }
        void on_destroy() override { trace(tag + ":destroy"); }
    };
    auto& stay = engine.create<Leaver>(0, 0);
    stay.tag = "stay";
    stay.persistent = true;
    engine.create<Leaver>(0, 0).tag = "go";
    auto& sleeper = engine.create<Leaver>(0, 0);
    sleeper.tag = "sleeper";
    engine.deactivate(sleeper);
    log.clear();
    engine.step_frame();
    EXPECT_TRUE(log.empty()) << "no room change asked for";
    engine.room_goto("b");
    engine.step_frame();
    // Takes two lines at most, so a shorter log fails the comparison instead of being read past
    // its end.
    const std::vector<std::string> first(log.begin(), log.begin() + std::min<size_t>(log.size(), 2));
    EXPECT_EQ(first, (std::vector<std::string>{"stay:room_end", "go:room_end"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "sleeper:room_end"), 0) << "asleep: no event";
    // Removal by a room change does not run the destroy event, so clean-up needed when leaving
    // belongs in on_room_end().
    EXPECT_EQ(std::count(log.begin(), log.end(), "go:destroy"), 0);
    // A restart leaves the room too; the persistent one is told again.
    log.clear();
    engine.room_restart();
    engine.step_frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "stay:room_end"), 1);
}

TEST_F(EngineTest, RestartRebuildsTheRoomAndDropsDeactivatedInstances) {
    engine.room_goto("b");
    engine.step_frame();
    auto* placed = engine.first<Recorder>();
    ASSERT_NE(placed, nullptr);
    // The id is kept because the restart removes this instance and leaves the pointer useless. The
    // rebuilt room places a new recorder with a new id, which is how the two are told apart.
    rt::InstanceId first_id = placed->id();
    auto& sleeper = engine.create<Other>(0, 0);
    rt::InstanceId sleeper_id = sleeper.id();
    engine.deactivate(sleeper);
    engine.room_restart();
    engine.step_frame();
    EXPECT_EQ(engine.count<Recorder>(), 1);
    EXPECT_NE(engine.first<Recorder>()->id(), first_id);
    EXPECT_FALSE(engine.alive(sleeper_id));
    // The sleeper was removed with the room, so waking its old id must do nothing and bring
    // nothing back.
    engine.activate(sleeper_id);
    EXPECT_EQ(engine.get(sleeper_id), nullptr);
}

TEST_F(EngineTest, DrawOrderIsGreatestDepthFirstThenCreationOrder) {
    auto& a = engine.create<Other>(0, 0, 0);
    auto& b = engine.create<Other>(0, 0, 5);
    auto& c = engine.create<Other>(0, 0, 0);
    auto& d = engine.create<Other>(0, 0, -3);
    engine.step_frame();
    // Depth 5 is drawn first and -3 last. The two at depth 0 keep their creation order, a before
    // c.
    EXPECT_EQ(engine.draw_order(), (std::vector<rt::InstanceId>{b.id(), a.id(), c.id(), d.id()}));
    // A new depth is used by the next frame's order: at -10, a moves from second to last.
    a.set_depth(-10);
    engine.step_frame();
    EXPECT_EQ(engine.draw_order(), (std::vector<rt::InstanceId>{b.id(), c.id(), d.id(), a.id()}));
}

TEST_F(EngineTest, EndRequestIsOnlyAFlagForTheCaller) {
    EXPECT_FALSE(engine.end_requested());
    engine.request_end();
    // The frame still runs and the flag stays up afterwards; ending the loop is left to the
    // caller.
    engine.step_frame();
    EXPECT_TRUE(engine.end_requested());
}

}  // namespace
