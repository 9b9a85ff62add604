/*
 * Tests TBrimBaseObject and TBrimStaticCollection: default names, the 32-character name cut,
 * assignment, entries that may be empty, ordered visiting, and deep copies that keep each entry's
 * class; it also tests the lifetime of the global library pair. TProbe counts destructions and
 * Initialize calls and can be made to fail Assign or Initialize. That shows how many objects a
 * failing copy makes and frees, and where initialization stops. Describe flattens a collection to
 * class names and names, so two trees can be compared as one string.
 */
#include "foundation/Base.h"
#include "foundation/BrimFXBase.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// An object that counts how often it is destroyed and initialized and can be told to fail either step.
class TProbe : public TBrimBaseObject {
public:
    // These counters are shared by each probe and by the copies CreateNew makes, so the counts
    // include copies.
    struct Counters {
        int destroyed = 0;
        int initialized = 0;
    };

    TProbe(Counters* counters, bool failAssign, bool failInitialize)
        : FCounters(counters), FFailAssign(failAssign), FFailInitialize(failInitialize) {}
    ~TProbe() override { ++FCounters->destroyed; }

    // A copy carries the same counters and failure flags, so a copy of a failing probe fails the
    // same way.
    std::unique_ptr<TBrimBaseObject> CreateNew() const override {
        return std::make_unique<TProbe>(FCounters, FFailAssign, FFailInitialize);
    }
    bool Assign(const TBrimBaseObject* source) override {
        // This fails before the base Assign runs, so a failing probe takes nothing from the
        // source.
        return !FFailAssign && TBrimBaseObject::Assign(source);
    }
    bool Initialize() override {
        ++FCounters->initialized;
        // The call is counted even when it fails, which shows where a collection's Initialize
        // stopped.
        return !FFailInitialize;
    }

private:
    Counters* FCounters;
    bool FFailAssign;
    bool FFailInitialize;
};

std::unique_ptr<TBrimBaseObject> Named(const std::string& name) {
    auto object = std::make_unique<TBrimBaseObject>();
    object->SetName(name);
    return object;
}

// Class and name of every entry, nested collections in brackets; "-" for an empty entry.
std::string Describe(const TBrimStaticCollection& collection) {
    std::string out;
    for (const auto& item : collection.Items()) {
        if (!out.empty()) out += ' ';
        if (!item) {
            out += '-';
            continue;
        }
        // typeid on the dereferenced item gives the dynamic class, so a copy that lost its
        // subclass would describe differently.
        out += std::string(typeid(*item).name()) + ":" + item->Name();
        // Nested collections are described recursively, so inner entries, empty ones included, are
        // compared as well.
        if (const auto* inner = dynamic_cast<const TBrimStaticCollection*>(item.get()))
            out += "[" + Describe(*inner) + "]";
    }
    return out;
}

} // namespace

TEST(BrimBaseObject, DefaultNamesComeFromTheClassName) {
    // Each default name is the class name without its leading "T", followed by "_Default".
    EXPECT_EQ(TBrimBaseObject().Name(), "BrimBaseObject_Default");
    EXPECT_EQ(TBrimStaticCollection().Name(), "BrimStaticCollection_Default");
    EXPECT_EQ(TBrimMorphFuncLib().Name(), "BrimMorphFuncLib_Default");
    EXPECT_EQ(TBrimMorphLib().Name(), "BrimMorphLib_Default");
    EXPECT_EQ(TBrimMorphLib().Count(), 0);
}

TEST(BrimBaseObject, SetNameKeepsTheFirst32Characters) {
    TBrimBaseObject object;
    const std::string forty = "0123456789abcdefghijABCDEFGHIJ0123456789";
    object.SetName(forty);
    EXPECT_EQ(object.Name(), forty.substr(0, 32));
    object.SetName("short");
    EXPECT_EQ(object.Name(), "short");
}

TEST(BrimBaseObject, AssignTakesTheNameOfAnExistingSource) {
    TBrimBaseObject object;
    // A null source fails and leaves the name unchanged.
    EXPECT_FALSE(object.Assign(nullptr));
    EXPECT_EQ(object.Name(), "BrimBaseObject_Default");
    TBrimMorphLib source;
    EXPECT_TRUE(object.Assign(&source));
    EXPECT_EQ(object.Name(), "BrimMorphLib_Default");
    EXPECT_TRUE(object.Initialize());
}

TEST(BrimStaticCollection, AddAndGetItem) {
    TBrimStaticCollection collection;
    EXPECT_EQ(collection.Add(Named("a")), 0);
    // A null entry still takes an index; Add returns the position of each new entry.
    EXPECT_EQ(collection.Add(nullptr), 1);
    EXPECT_EQ(collection.Add(Named("c")), 2);
    EXPECT_EQ(collection.Count(), 3);
    EXPECT_EQ(collection.GetItem(0)->Name(), "a");
    EXPECT_EQ(collection.GetItem(1), nullptr);
    EXPECT_EQ(collection.GetItem(2)->Name(), "c");
    // Indexes below zero or at Count give null rather than failing.
    EXPECT_EQ(collection.GetItem(-1), nullptr);
    EXPECT_EQ(collection.GetItem(collection.Count()), nullptr);
}

TEST(BrimStaticCollection, ClearAndDestructionDestroyTheItems) {
    TProbe::Counters counters;
    {
        TBrimStaticCollection collection;
        collection.Add(std::make_unique<TProbe>(&counters, false, false));
        collection.Add(std::make_unique<TProbe>(&counters, false, false));
        collection.Clear();
        // Clear destroys the owned items at once, not only when the collection ends.
        EXPECT_EQ(counters.destroyed, 2);
        EXPECT_EQ(collection.Count(), 0);
        collection.Add(std::make_unique<TProbe>(&counters, false, false));
    }
    // The third probe is destroyed along with the collection.
    EXPECT_EQ(counters.destroyed, 3);
}

TEST(BrimStaticCollection, ForEachVisitsFilledEntriesInOrderUntilFalse) {
    TBrimStaticCollection collection;
    collection.Add(Named("a"));
    collection.Add(nullptr);
    collection.Add(Named("stop"));
    collection.Add(Named("never"));
    int value1 = 7;
    std::string visited;
    auto action = [&](TBrimStaticCollection& owner, std::unique_ptr<TBrimBaseObject>& item, void* user1,
                      void* user2) {
        EXPECT_EQ(&owner, &collection);
        EXPECT_EQ(user1, &value1);
        static_cast<std::string*>(user2)->append(item->Name() + ";");
        // The action gets the owning pointer by reference, so it can replace an entry in place.
        if (item->Name() == "a") item = Named("replaced");
        return item->Name() != "stop";
    };
    // The null entry is skipped. "stop" makes the action return false, which ends the walk before
    // "never" and makes ForEach return false.
    EXPECT_FALSE(collection.ForEach(action, &value1, &visited));
    EXPECT_EQ(visited, "a;stop;");
    EXPECT_EQ(collection.GetItem(0)->Name(), "replaced");
}

TEST(BrimStaticCollection, AssignCopiesDeeplyWithEmptyEntriesAndClasses) {
    TBrimStaticCollection source;
    source.SetName("source");
    source.Add(Named("a"));
    source.Add(nullptr);
    auto inner = std::make_unique<TBrimMorphLib>();
    inner->SetName("inner");
    inner->Add(Named("c"));
    inner->Add(nullptr);
    TBrimBaseObject* innerItem = inner->GetItem(0);
    source.Add(std::move(inner));

    TBrimMorphFuncLib target;
    // The stale item must be gone after Assign.
    target.Add(Named("stale"));
    EXPECT_TRUE(target.Assign(&source));
    EXPECT_EQ(target.Name(), "source");
    // Equal descriptions mean the same classes, names and empty slots at every depth, including
    // the nested TBrimMorphLib.
    EXPECT_EQ(Describe(target), Describe(source));
    EXPECT_EQ(target.Count(), 3);
    EXPECT_EQ(target.GetItem(1), nullptr);
    // Different addresses, and the rename below, show that the items are copies, not shared.
    EXPECT_NE(target.GetItem(0), source.GetItem(0));
    const auto* copiedInner = dynamic_cast<const TBrimMorphLib*>(target.GetItem(2));
    ASSERT_NE(copiedInner, nullptr);
    EXPECT_NE(copiedInner->GetItem(0), innerItem);
    EXPECT_EQ(copiedInner->GetItem(1), nullptr);

    source.GetItem(0)->SetName("changed");
    EXPECT_EQ(target.GetItem(0)->Name(), "a");
}

TEST(BrimStaticCollection, AssignWithAFailingItemLeavesAnEmptyCollection) {
    TProbe::Counters counters;
    TBrimStaticCollection source;
    source.SetName("source");
    source.Add(Named("a"));
    // The middle item fails to copy.
    source.Add(std::make_unique<TProbe>(&counters, true, false));
    source.Add(Named("c"));

    TBrimStaticCollection target;
    target.Add(Named("stale"));
    EXPECT_FALSE(target.Assign(&source));
    // The whole copy is dropped rather than kept up to the failing item, yet the name was already
    // taken from the source.
    EXPECT_EQ(target.Count(), 0);
    EXPECT_EQ(target.Name(), "source");
    // The failed copy of the probe was made and freed; the source's probe is untouched.
    EXPECT_EQ(counters.destroyed, 1);
    EXPECT_EQ(source.Count(), 3);
}

TEST(BrimStaticCollection, AssignFromAPlainObjectTakesOnlyTheName) {
    TBrimStaticCollection target;
    target.Add(Named("kept"));
    TBrimBaseObject plain;
    plain.SetName("plain");
    // A source that is not a collection fails after its name is copied, and the items stay as they
    // were.
    EXPECT_FALSE(target.Assign(&plain));
    EXPECT_EQ(target.Name(), "plain");
    EXPECT_EQ(target.Count(), 1);
    EXPECT_FALSE(target.Assign(nullptr));
    EXPECT_EQ(target.Count(), 1);
}

TEST(BrimStaticCollection, AssignFromItselfOrAnItemItHolds) {
    TBrimStaticCollection collection;
    collection.Add(Named("a"));
    auto inner = std::make_unique<TBrimStaticCollection>();
    inner->SetName("inner");
    inner->Add(Named("b"));
    collection.Add(std::move(inner));

    // Assigning a collection to itself keeps its items rather than clearing them before the copy.
    EXPECT_TRUE(collection.Assign(&collection));
    EXPECT_EQ(collection.Count(), 2);
    EXPECT_EQ(collection.GetItem(0)->Name(), "a");

    // Copying from an item the collection owns leaves the inner collection's name and items.
    EXPECT_TRUE(collection.Assign(collection.GetItem(1)));
    EXPECT_EQ(collection.Name(), "inner");
    ASSERT_EQ(collection.Count(), 1);
    EXPECT_EQ(collection.GetItem(0)->Name(), "b");
}

TEST(BrimStaticCollection, InitializeStopsAtTheFirstFailingItem) {
    TProbe::Counters counters;
    TBrimStaticCollection collection;
    collection.Add(std::make_unique<TProbe>(&counters, false, false));
    collection.Add(nullptr);
    collection.Add(std::make_unique<TProbe>(&counters, false, false));
    // The null entry is skipped, so two probes make two calls.
    EXPECT_TRUE(collection.Initialize());
    EXPECT_EQ(counters.initialized, 2);

    collection.Add(std::make_unique<TProbe>(&counters, false, true));
    collection.Add(std::make_unique<TProbe>(&counters, false, false));
    counters.initialized = 0;
    EXPECT_FALSE(collection.Initialize());
    // Three calls are made: the two good probes and the failing one. The probe after the failure
    // is never reached.
    EXPECT_EQ(counters.initialized, 3);
}

TEST(BrimFXBase, GlobalLibrariesLiveBetweenCreateAndDestroy) {
    // The libraries are globals, so this test creates and destroys them itself and leaves them
    // null for other tests.
    CreateGlobalLibraries();
    ASSERT_NE(GlobalFunctionsLibrary, nullptr);
    ASSERT_NE(GlobalMorphsLibrary, nullptr);
    EXPECT_EQ(GlobalFunctionsLibrary->Name(), "GlobalFunctionsLibrary");
    EXPECT_EQ(GlobalMorphsLibrary->Name(), "GlobalMorphsLibrary");
    EXPECT_EQ(GlobalFunctionsLibrary->Count(), 0);
    EXPECT_EQ(GlobalMorphsLibrary->Count(), 0);
    DestroyGlobalLibraries();
    EXPECT_EQ(GlobalFunctionsLibrary, nullptr);
    EXPECT_EQ(GlobalMorphsLibrary, nullptr);
}
