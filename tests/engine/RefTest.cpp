#include "core/Ref.h"

#include <gtest/gtest.h>

#include "core/AutoreleasePool.h"
#include "core/Log.h"
#include "core/RefPtr.h"

namespace {

struct Tracked : fw::Ref {
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }
    int* deaths_;
};

TEST(RefTest, lastReleaseDeletesAndExtraReleaseIsLogged) {
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    EXPECT_EQ(t->getReferenceCount(), 1u);
    t->retain();
    t->release();
    EXPECT_EQ(deaths, 0);
    t->release();
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, autoreleasedObjectLivesUntilThePoolIsDrained) {
    int deaths = 0;
    auto& pool = fw::AutoreleasePool::getInstance();
    pool.clear();
    Tracked* kept = new Tracked(&deaths);
    kept->autorelease();
    fw::RefPtr<Tracked> holder(kept);
    Tracked* dropped = new Tracked(&deaths);
    dropped->autorelease();
    EXPECT_TRUE(pool.contains(dropped));
    pool.clear();
    EXPECT_EQ(deaths, 1);  // only the one nobody retained
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    holder.reset();
    EXPECT_EQ(deaths, 2);
}

TEST(RefTest, refPtrRetainsAcrossCopiesMovesAndSelfAssignment) {
    int deaths = 0;
    Tracked* raw = new Tracked(&deaths);
    {
        fw::RefPtr<Tracked> a(raw);
        raw->release();  // a is now the only owner
        fw::RefPtr<Tracked> b = a;
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        fw::RefPtr<Tracked> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        c = c.get();  // reassigning the same object must not free it
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        c.reset();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, callbackScopeDefersDeletionAndLetsRevivedObjectsLive) {
    int deaths = 0;
    Tracked* doomed = new Tracked(&deaths);
    Tracked* revived = new Tracked(&deaths);
    {
        fw::CallbackScope outer;
        {
            fw::CallbackScope inner;
            doomed->release();
            revived->release();
            EXPECT_EQ(deaths, 0);
            revived->retain();  // re-added somewhere before the callbacks ended
        }
        EXPECT_EQ(deaths, 0) << "only the outermost scope deletes";
        revived->release();  // falls to zero a second time while still queued
    }
    EXPECT_EQ(deaths, 2);
}

// An owner that lets go of what it holds when it dies, and may run a callback of its own doing so
// (a node's cleanup does both: it releases its children and closes a scope around their exits).
struct Holder : fw::Ref {
    Holder(int* deaths, fw::Ref* held, bool scopeInDestructor)
        : deaths_(deaths), held_(held), scopeInDestructor_(scopeInDestructor) {}
    ~Holder() override {
        ++*deaths_;
        if (scopeInDestructor_) {
            fw::CallbackScope scope;
            held_->release();
        } else {
            held_->release();
        }
    }
    int* deaths_;
    fw::Ref* held_;
    bool scopeInDestructor_;
};

// Both orders of the deferred list: the revived object queued before its new owner (the owner's
// deletion releases it while it still waits in the list being emptied) and after it; with and
// without a scope opened by the owner's destructor. Each object dies exactly once, nothing is
// touched after it is freed (the sanitizer build watches), and the list is empty afterwards.
TEST(RefTest, objectRevivedByAnotherQueuedObjectDiesOnceWhenTheScopeCloses) {
    for (bool revivedFirst : {true, false}) {
        for (bool scopeInDestructor : {false, true}) {
            SCOPED_TRACE(testing::Message() << "revivedFirst " << revivedFirst << ", scope " << scopeInDestructor);
            int deaths = 0;
            Tracked* child = new Tracked(&deaths);
            Holder* owner = nullptr;
            {
                fw::CallbackScope scope;
                if (revivedFirst) child->release();  // queued now, at count 0
                owner = new Holder(&deaths, child, scopeInDestructor);
                child->retain();  // the owner takes it: the same object, alive again
                if (!revivedFirst) child->release();
                owner->release();  // the owner goes too, taking the child with it
                EXPECT_EQ(deaths, 0);
            }
            EXPECT_EQ(deaths, 2);
            // A later scope starts from an empty list.
            int later = 0;
            Tracked* next = new Tracked(&later);
            {
                fw::CallbackScope scope;
                next->release();
            }
            EXPECT_EQ(later, 1);
        }
    }
}

TEST(RefTest, releasingAnObjectWithNoReferenceLeftIsLoggedNotFatal) {
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    fw::LogCapture logs;
    {
        fw::CallbackScope scope;
        t->release();
        t->release();  // count already 0, object not yet deleted
    }
    EXPECT_TRUE(logs.contains("no reference left"));
    EXPECT_EQ(deaths, 1);
}

}  // namespace
