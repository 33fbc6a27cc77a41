/*
 * Drives the touch, keypad and keyboard dispatchers and the input queue, and checks which
 * delegates are called and in what order. Recording delegates write their name and the event into
 * one journal, so a single comparison covers presence, absence and order. The dispatchers are
 * singletons, so whatever a test registers has to be taken out again before the test's local
 * delegates die or another test runs. The touch fixture does this around each of its tests; the
 * others clean up in their own last lines. The queue test joins the parts, sending touches, keys
 * and text through one flush.
 */
#include "input/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "input/IMEDispatcher.h"
#include "input/InputQueue.h"
#include "input/KeypadDispatcher.h"

using fw::Touch;
using fw::TouchDispatcher;
using fw::TouchPhase;
using fw::Vec2;

namespace {

// Writes "name:phase" lines into a shared journal so tests see the order of every call.
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
};

// A delegate for single touches whose answer to began is the claims flag. It keeps only a
// reference to the journal, so the journal must outlive it.
struct Targeted : fw::TargetedTouchDelegate {
    Targeted(Journal& j, std::string n, bool claim) : journal(j), name(std::move(n)), claims(claim) {}
    bool onTouchBegan(Touch* t) override {
        journal.add(name + ":began");
        // The hook runs before claims is returned, so a test can decide from inside it whether
        // this very touch is claimed.
        if (onBegan) onBegan(t);
        return claims;
    }
    void onTouchMoved(Touch* t) override { journal.add(name + ":moved"); }
    void onTouchEnded(Touch* t) override {
        journal.add(name + ":ended");
        // The points are copied out during the call, since the touch stops being active with its
        // end.
        lastEnd = t->getLocation();
        lastStart = t->getStartLocation();
    }
    void onTouchCancelled(Touch*) override { journal.add(name + ":cancelled"); }
    Journal& journal;
    std::string name;
    bool claims;
    std::function<void(Touch*)> onBegan;
    Vec2 lastEnd, lastStart;
};

// A delegate for sets of touches: it has no claim to make and records the size of the set, so
// "began2" is one call with two touches. Cancelled is not overridden and leaves no line in the
// journal.
struct Standard : fw::StandardTouchDelegate {
    Standard(Journal& j, std::string n) : journal(j), name(std::move(n)) {}
    void onTouchesBegan(const fw::TouchSet& s) override { journal.add(name + ":began" + std::to_string(s.size())); }
    void onTouchesMoved(const fw::TouchSet& s) override { journal.add(name + ":moved" + std::to_string(s.size())); }
    void onTouchesEnded(const fw::TouchSet& s) override { journal.add(name + ":ended" + std::to_string(s.size())); }
    Journal& journal;
    std::string name;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    // Puts the shared dispatcher into a known state, whatever ran before. A test that loops over
    // cases also calls it by hand to start each case afresh.
    void SetUp() override {
        d()->removeAllDelegates();
        d()->setViewToDesign({});
        d()->setDispatchEvents(true);
    }
    void TearDown() override {
        // Lift anything a test left down, then forget the test's delegates.
        d()->setDispatchEvents(true);
        // This must come before the cancels below: the delegates were locals of the test body and
        // are already destroyed, so a cancel delivered to one of them would call into a dead
        // object.
        d()->removeAllDelegates();
        // Ids 0 to 3 are the ones the tests use. Cancelling them keeps a touch left down from
        // being found "already down" by the next test.
        for (int id = 0; id < 4; ++id) {
            // Most of these touches are not down, and the capture keeps messages about that out of
            // the test output.
            fw::LogCapture quiet;
            d()->handleTouch(TouchPhase::Cancelled, id, {});
        }
    }
    static TouchDispatcher* d() { return TouchDispatcher::getInstance(); }
    // Began, moved and ended at one point. The move is delivered although the position does not
    // change, so a claimer sees all three phases.
    static void tap(int id, Vec2 p) {
        d()->handleTouch(TouchPhase::Began, id, p);
        d()->handleTouch(TouchPhase::Moved, id, p);
        d()->handleTouch(TouchPhase::Ended, id, p);
    }
    Journal journal;
};

}  // namespace

TEST_F(TouchDispatcherTest, lowerPriorityNumbersAreAskedFirstAndTargetedBeforeStandard) {
    // All three decline, so the touch is passed on from one to the next and each leaves a line.
    Targeted late(journal, "late", false), early(journal, "early", false), tie(journal, "tie", false);
    Standard standard(journal, "std");
    d()->addStandardDelegate(&standard, -500);  // standard delegates still come after targeted ones
    d()->addTargetedDelegate(&late, 10, false);
    // Added after the delegate with priority 10 but asked before it, so the order comes from the
    // number and not from the time of adding.
    d()->addTargetedDelegate(&early, -128, false);
    d()->addTargetedDelegate(&tie, 10, false);  // same priority: arrival order
    d()->handleTouch(TouchPhase::Began, 0, {1, 1});
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"early:began", "late:began", "tie:began", "std:began1"}));
}

TEST_F(TouchDispatcherTest, claimedTouchFollowsItsClaimerAndSwallowingHidesItBelow) {
    struct Case {
        bool swallows;
        std::vector<std::string> expected;
    } cases[] = {
        {true, {"top:began", "top:moved", "top:ended"}},
        {false,
         {"top:began", "below:began", "std:began1", "top:moved", "std:moved1", "top:ended", "std:ended1"}},
    };
    for (const Case& c : cases) {
        // The framework runs the set-up once for the whole test, so the second case has to reset
        // the dispatcher and the journal itself.
        SetUp();
        journal.lines.clear();
        Targeted top(journal, "top", true), below(journal, "below", false);
        Standard standard(journal, "std");
        // With swallowing on, the claim stops the touch here. With it off, the touch goes on to
        // the delegate at priority 5, which declines and hears only began, and to the standard
        // one, which hears all phases.
        d()->addTargetedDelegate(&top, 0, c.swallows);
        d()->addTargetedDelegate(&below, 5, false);
        d()->addStandardDelegate(&standard, 0);
        tap(0, {3, 4});
        EXPECT_EQ(journal.lines, c.expected) << "swallows=" << c.swallows;
        // The delegates end with this pass of the loop, so they must be unregistered before it
        // closes.
        d()->removeAllDelegates();
    }
}

TEST_F(TouchDispatcherTest, delegateThatDeclinesGetsNoMovesOrEnd) {
    Targeted declines(journal, "no", false);
    // Registered as swallowing, but that has no bearing on the result here: having declined, it
    // hears nothing after began.
    d()->addTargetedDelegate(&declines, 0, true);
    tap(0, {1, 1});
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"no:began"}));
}

TEST_F(TouchDispatcherTest, multiTouchSetsLeaveOutSwallowedTouches) {
    Targeted picky(journal, "picky", false);
    // The flag is set anew for each touch offered: 0 and 2 are declined and only 1 is claimed.
    picky.onBegan = [&](Touch* t) { picky.claims = t->getId() == 1; };
    Standard standard(journal, "std");
    d()->addTargetedDelegate(&picky, 0, true);
    d()->addStandardDelegate(&standard, 0);
    d()->handleTouches(TouchPhase::Began, {{0, {1, 1}}, {1, {2, 2}}, {2, {3, 3}}});
    // Three touches went down and touch 1 was swallowed, which leaves 0 and 2 for the standard
    // set.
    EXPECT_EQ(journal.lines.back(), "std:began2");
    // A swallowed touch is hidden from other delegates but is still down, so it counts.
    EXPECT_EQ(d()->activeTouchCount(), 3u);
}

TEST_F(TouchDispatcherTest, touchCarriesViewAndDesignPointsWithStart) {
    // Halves both coordinates and turns y over: (100, 900) becomes (50, (960 - 900) / 2) = (50,
    // 30), and (140, 860) becomes (70, 50).
    d()->setViewToDesign([](const Vec2& v) { return Vec2(v.x / 2, (960 - v.y) / 2); });
    Targeted t(journal, "t", true);
    d()->addTargetedDelegate(&t, 0, true);
    Vec2 inView;
    t.onBegan = [&](Touch* touch) { inView = touch->getLocationInView(); };
    d()->handleTouch(TouchPhase::Began, 0, {100, 900});
    d()->handleTouch(TouchPhase::Moved, 0, {120, 880});
    d()->handleTouch(TouchPhase::Ended, 0, {140, 860});
    EXPECT_EQ(inView, Vec2(100, 900));
    // Still the point of began, although a move came in between.
    EXPECT_EQ(t.lastStart, Vec2(50, 30));
    EXPECT_EQ(t.lastEnd, Vec2(70, 50));
    EXPECT_EQ(d()->activeTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, addingAndRemovingInsideCallbacksIsSafe) {
    Targeted first(journal, "first", true), second(journal, "second", true), added(journal, "added", true);
    // The first delegate removes the next one and adds a new one while the touch is being offered.
    first.onBegan = [&](Touch*) {
        d()->removeDelegate(&second);
        // At -1000 it sorts ahead of the delegate being called, yet it must not be offered the
        // touch that is already under way.
        d()->addTargetedDelegate(&added, -1000, true);
        // It has to decline: a swallowed claim would keep the touch from the second delegate
        // anyway, and its silence would say nothing about the removal.
        first.claims = false;
    };
    d()->addTargetedDelegate(&first, 0, true);
    d()->addTargetedDelegate(&second, 1, true);
    d()->handleTouch(TouchPhase::Began, 0, {1, 1});
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"first:began"}));
    EXPECT_FALSE(d()->isRegistered(&second));
    EXPECT_TRUE(d()->isRegistered(&added));

    journal.lines.clear();
    first.onBegan = nullptr;
    // Nobody claimed touch 0, so its end adds no line, not even for the delegate added while it
    // was beginning.
    d()->handleTouch(TouchPhase::Ended, 0, {1, 1});
    // The added delegate now comes first, claims the touch and swallows it, so the one at priority
    // 0 is not asked.
    d()->handleTouch(TouchPhase::Began, 1, {1, 1});
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"added:began"}));
}

TEST_F(TouchDispatcherTest, claimerRemovedMidTouchHearsNothingMore) {
    Targeted claimer(journal, "c", true);
    d()->addTargetedDelegate(&claimer, 0, true);
    d()->handleTouch(TouchPhase::Began, 0, {1, 1});
    // Removal does not send a cancelled call: the journal keeps just the began line.
    d()->removeDelegate(&claimer);
    d()->addTargetedDelegate(&claimer, 0, true);  // re-added: a fresh registration without the old claim
    d()->handleTouch(TouchPhase::Ended, 0, {1, 1});
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"c:began"}));
}

TEST_F(TouchDispatcherTest, strayEventsAreLoggedAndDropped) {
    Targeted t(journal, "t", true);
    d()->addTargetedDelegate(&t, 0, true);
    fw::LogCapture log;
    d()->handleTouch(TouchPhase::Moved, 3, {1, 1});
    d()->handleTouch(TouchPhase::Ended, 3, {1, 1});
    EXPECT_TRUE(journal.lines.empty());
    // One message for each stray event, and no delegate was called.
    EXPECT_EQ(log.count(), 2);
    EXPECT_TRUE(log.contains("touch 3 moved but is not down"));

    log.clear();
    d()->handleTouch(TouchPhase::Began, 0, {1, 1});
    d()->handleTouch(TouchPhase::Began, 0, {2, 2});  // a lost end: the old touch is cancelled first
    // The claimer gets a closing call for the old touch before the new one is offered, so its
    // calls stay paired.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"t:began", "t:cancelled", "t:began"}));
    EXPECT_TRUE(log.contains("already down"));
}

TEST_F(TouchDispatcherTest, priorityChangeReordersAndDuplicateAddIsIgnored) {
    Targeted a(journal, "a", false), b(journal, "b", false);
    d()->addTargetedDelegate(&a, 0, false);
    d()->addTargetedDelegate(&b, 1, false);
    // Moves this delegate from 0 to 2, behind the other one at 1.
    d()->setPriority(2, &a);
    fw::LogCapture log;
    // The repeated add is ignored altogether. Had -5 been taken over, "a" would be asked first;
    // had a second entry been made, it would appear twice.
    d()->addTargetedDelegate(&a, -5, false);
    EXPECT_TRUE(log.contains("already registered"));
    d()->handleTouch(TouchPhase::Began, 0, {1, 1});
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"b:began", "a:began"}));
}

TEST_F(TouchDispatcherTest, switchedOffDispatcherDeliversNothing) {
    Targeted t(journal, "t", true);
    // It would claim the touch, so any event that got through would leave its line in the journal.
    d()->addTargetedDelegate(&t, 0, true);
    d()->setDispatchEvents(false);
    tap(0, {1, 1});
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(d()->activeTouchCount(), 0u);
}

namespace {

struct Keys : fw::KeypadDelegate {
    explicit Keys(Journal& j, std::string n) : journal(j), name(std::move(n)) {}
    void onKeyBack() override {
        journal.add(name + ":back");
        // The line is written before the hook runs, so a delegate that removes itself in the hook
        // has still recorded this key.
        if (onBack) onBack();
    }
    void onKeyMenu() override { journal.add(name + ":menu"); }
    void onKeyDown(int code) override { journal.add(name + ":down" + std::to_string(code)); }
    void onKeyUp(int code) override { journal.add(name + ":up" + std::to_string(code)); }
    Journal& journal;
    std::string name;
    std::function<void()> onBack;
};

// A text field reduced to its answers: the two flags are what the dispatcher is told when it asks
// whether the keyboard may be taken or given up.
struct Field : fw::IMEDelegate {
    bool canAttachWithIME() override { return allowAttach; }
    bool canDetachWithIME() override { return allowDetach; }
    void insertText(const std::string& t) override { text += t; }
    void deleteBackward() override {
        // The check is needed because pop_back on an empty string is undefined. One byte is
        // removed, which is one character for the plain ASCII used here.
        if (!text.empty()) text.pop_back();
    }
    bool allowAttach = true, allowDetach = true;
    std::string text;
};

}  // namespace

TEST(KeypadDispatcherTest, everyDelegateHearsKeysAndMayUnregisterInsideTheCallback) {
    Journal journal;
    auto* keys = fw::KeypadDispatcher::getInstance();
    Keys a(journal, "a"), b(journal, "b");
    // The removal happens while the dispatcher is going through its delegates; the one after it
    // must still hear this Back.
    a.onBack = [&] { keys->removeDelegate(&a); };
    keys->addDelegate(&a);
    keys->addDelegate(&b);
    keys->addDelegate(&a);  // once only
    keys->dispatchBack();
    keys->dispatchKeyDown(5);
    keys->dispatchKeyUp(9);
    keys->dispatchMenu();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a:back", "b:back", "b:down5", "b:up9", "b:menu"}));
    // The other delegate removed itself in its callback, so this is the only one left to take out
    // before both go out of scope.
    keys->removeDelegate(&b);
}

TEST(KeypadDispatcherTest, remoteKeysGoThroughTheInstalledTranslationOrAreLogged) {
    auto* keys = fw::KeypadDispatcher::getInstance();
    {
        fw::LogCapture log;
        // No translation is installed yet, so the key goes no further than the log.
        keys->dispatchRemoteKey(5, true);
        EXPECT_TRUE(log.contains("remote key 5 pressed dropped"));
    }
    std::vector<std::pair<int, bool>> seen;
    keys->setRemoteKeyHandler([&](int key, bool pressed) { seen.push_back({key, pressed}); });
    keys->dispatchRemoteKey(2, true);
    keys->dispatchRemoteKey(2, false);
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}}));
    // The handler refers to the local list above and must be gone before that list is.
    keys->setRemoteKeyHandler({});
}

TEST(IMEDispatcherTest, delegatesCanRefuseAttachAndDetach) {
    auto* ime = fw::IMEDispatcher::getInstance();
    std::vector<bool> keyboard;
    ime->setKeyboardHook([&](bool open) { keyboard.push_back(open); });
    Field a, b;
    a.allowAttach = false;
    EXPECT_FALSE(ime->attachDelegateWithIME(&a));
    EXPECT_FALSE(ime->hasAttachedDelegate());
    a.allowAttach = true;
    EXPECT_TRUE(ime->attachDelegateWithIME(&a));
    a.allowDetach = false;
    // Both sides have a say: the new field would accept, but the current holder will not let go,
    // so the attempt fails and the holder stays.
    EXPECT_FALSE(ime->attachDelegateWithIME(&b));  // the holder refuses to give the keyboard up
    EXPECT_FALSE(ime->detachDelegateWithIME(&a));
    EXPECT_EQ(ime->getAttachedDelegate(), &a);
    ime->dispatchInsertText("Jo");
    EXPECT_EQ(a.text, "Jo");
    a.allowDetach = true;
    EXPECT_TRUE(ime->attachDelegateWithIME(&b));  // hand-over
    ime->dispatchInsertText("x");
    EXPECT_EQ(b.text, "x");
    EXPECT_EQ(a.text, "Jo");
    EXPECT_TRUE(ime->detachDelegateWithIME(&b));
    // The field would allow it, but it no longer holds the keyboard, so there is nothing to
    // detach.
    EXPECT_FALSE(ime->detachDelegateWithIME(&b));
    ime->dispatchInsertText("lost");  // nobody has the keyboard
    EXPECT_EQ(b.text, "x");
    // One entry for the first attach, one for the hand-over, which opens again without closing in
    // between, and one for the final detach. Refused attempts leave none.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, true, false}));
    ime->setKeyboardHook({});
}

TEST(InputQueueTest, queuedInputWaitsForTheFlushAndKeepsItsOrder) {
    Journal journal;
    auto* touches = TouchDispatcher::getInstance();
    auto* keys = fw::KeypadDispatcher::getInstance();
    auto* queue = fw::InputQueue::getInstance();
    auto* ime = fw::IMEDispatcher::getInstance();
    Targeted t(journal, "t", true);
    Keys k(journal, "k");
    Field field;
    // This test has no fixture to reset the dispatcher, so it switches delivery on itself.
    touches->setDispatchEvents(true);
    touches->addTargetedDelegate(&t, 0, true);
    keys->addDelegate(&k);
    using K = fw::InputEvent::Kind;
    queue->pushTouch(K::TouchBegan, 0, {5, 5});
    queue->pushKey(K::KeyDown, 3);
    queue->pushTouch(K::TouchEnded, 0, {5, 5});
    queue->pushKey(K::Backspace);  // no field has the keyboard: Back
    EXPECT_TRUE(journal.lines.empty());
    queue->flush();
    // Touches and keys come out interleaved just as they were pushed, so they share one order and
    // are not sorted by kind.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"t:began", "k:down3", "t:ended", "k:back"}));

    ASSERT_TRUE(ime->attachDelegateWithIME(&field));
    journal.lines.clear();
    queue->pushText("Ann");
    queue->pushKey(K::Backspace);  // a field has the keyboard: delete
    queue->flush();
    EXPECT_EQ(field.text, "An");
    // The Backspace was used up by the field and did not reach the keypad delegate as Back as
    // well.
    EXPECT_TRUE(journal.lines.empty());
    ime->detachDelegateWithIME(&field);
    touches->removeDelegate(&t);
    keys->removeDelegate(&k);
}

TEST_F(TouchDispatcherTest, claimOnATouchThatEndedWhileSwitchedOffIsForgotten) {
    Targeted claimer(journal, "c", true);
    d()->addTargetedDelegate(&claimer, 0, true);
    d()->handleTouch(TouchPhase::Began, 0, {1, 1});
    d()->setDispatchEvents(false);
    d()->handleTouch(TouchPhase::Ended, 0, {1, 1});  // not delivered, but the touch is gone
    d()->setDispatchEvents(true);
    // From here on it declines, so a move that reaches it can only come from the old claim.
    claimer.claims = false;
    // Many fresh touches: none may be taken for the old claimed one (an allocator reusing its
    // address must not route a move to a delegate that never claimed it).
    for (int i = 0; i < 20; ++i) {
        d()->handleTouch(TouchPhase::Began, 1, {2, 2});
        d()->handleTouch(TouchPhase::Moved, 1, {3, 3});
        d()->handleTouch(TouchPhase::Ended, 1, {3, 3});
    }
    // Only moves are checked, since the delegate is rightly offered the start of each fresh touch
    // and "c:began" appears again and again.
    for (const std::string& line : journal.lines) EXPECT_NE(line, "c:moved");
}
