// Owning and weak handles: counts, conversions, expiry.
#include "engine/base/Ref.h"
#include "engine/base/WeakRef.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Counts deletions in an int owned by the test, which must outlive every handle because the
// destructor writes through the pointer.
struct Probe : Object {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};
struct DerivedProbe : Probe {
    using Probe::Probe;
};

} // namespace

TEST(Ref, CountsOwnersAndDeletesWithTheLast) {
    int deaths = 0;
    {
        Ref<Probe> a = makeRef<Probe>(&deaths);
        EXPECT_EQ(a->referenceCount(), 1);
        Ref<Probe> b = a;
        EXPECT_EQ(a->referenceCount(), 2);
        Ref<Object> base = b;
        EXPECT_EQ(a->referenceCount(), 3);
        // Drops one of three owners. The other two, a and base, go at the end of the scope, and
        // together they must delete the object once.
        b = nullptr;
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, ConvertsAndCastsBetweenTypes) {
    int deaths = 0;
    Ref<DerivedProbe> derived = makeRef<DerivedProbe>(&deaths);
    // A converting move hands over the existing ownership: the source is left empty and the count
    // stays 1.
    Ref<Probe> base = std::move(derived);
    EXPECT_FALSE(derived);
    EXPECT_EQ(base->referenceCount(), 1);
    EXPECT_TRUE(refCast<DerivedProbe>(base));
}

TEST(WeakRef, ExpiresWhenTheObjectDies) {
    int deaths = 0;
    WeakRef<Probe> weak;
    {
        Ref<Probe> strong = makeRef<Probe>(&deaths);
        weak = strong;
        EXPECT_EQ(weak.lock().get(), strong.get());
        // The weak handle adds no owner, and the temporary from lock() above has already released
        // its own.
        EXPECT_EQ(strong->referenceCount(), 1);
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(weak.lock());
    EXPECT_EQ(deaths, 1);
}
