#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "render/GroupState.h"

namespace {

// The group operations written the plain way, each a search and a product over the whole table: what
// BeginGroup and EndGroup must give, however they keep their table.
struct TModel {
    std::vector<tGroup> groups;
    int32_t current = -1;
    double alpha = 1;
    tGroupContext context;

    void Product() {
        alpha = 1;
        for (const tGroup& group : groups)
            alpha *= group.AlphaFactor;
    }
    std::vector<tGroup>::iterator Named(const std::string& name) {
        return std::find_if(groups.begin(), groups.end(), [&](const tGroup& g) { return g.Name == name; });
    }
    void Begin(const tGroup& group) {
        auto found = Named(group.Name);
        if (found != groups.end())
            *found = group;
        else
            found = groups.insert(groups.end(), group);
        current = int32_t(found - groups.begin());
        context = {found->Tx, found->Ty, found->Sx, found->Sy};
        Product();
    }
    void End(const std::string& name) {
        if (current == -1) return;
        if (auto found = Named(name); found != groups.end()) groups.erase(found);
        current = groups.empty() ? -1 : int32_t(groups.size() - 1);
        context = groups.empty()
                      ? tGroupContext{}
                      : tGroupContext{groups.back().Tx, groups.back().Ty, groups.back().Sx, groups.back().Sy};
        Product();
    }
};

void ExpectSame(const TModel& model, size_t step) {
    ASSERT_EQ(Groups.size(), model.groups.size()) << step;
    for (size_t i = 0; i < Groups.size(); ++i) {
        ASSERT_EQ(Groups[i].Name, model.groups[i].Name) << step;
        ASSERT_EQ(Groups[i].AlphaFactor, model.groups[i].AlphaFactor) << step;
    }
    ASSERT_EQ(CurrentGroup, model.current) << step;
    // The same products in the same order: the same number to the last bit.
    ASSERT_EQ(GroupAlpha, model.alpha) << step;
    ASSERT_EQ(GroupContext.Tx, model.context.Tx) << step;
    ASSERT_EQ(GroupContext.Sx, model.context.Sx) << step;
}

class GroupStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Groups.clear();
        ResetGroupState();
    }
    void TearDown() override {
        Groups.clear();
        ResetGroupState();
    }
};

TEST_F(GroupStateTest, BeginsAndEndsInAnyOrderGiveThePlainResults) {
    std::mt19937 random(17);
    TModel model;
    for (size_t step = 0; step < 5000; ++step) {
        const std::string name = "g" + std::to_string(random() % 40);
        if (random() % 3 != 0) {
            const tGroup group{name, double(random() % 50),           0,  1 + double(random() % 3),
                               1,    0.1 + double(random() % 9) / 10, -1, -1};
            BeginGroup(group, 0, 0);
            model.Begin(group);
        } else {
            EndGroup(name);
            model.End(name);
        }
        ExpectSame(model, step);
        if (HasFatalFailure()) return;
    }
}

TEST_F(GroupStateTest, ATableSetDirectlyIsFollowed) {
    TModel model;
    for (const char* name : {"a", "b", "c"}) {
        const tGroup group{name, 1, 0, 1, 1, 0.5, -1, -1};
        BeginGroup(group, 0, 0);
        model.Begin(group);
    }
    // As the splash draw does: the table replaced by one group of another name, then emptied.
    Groups.assign(1, tGroup{"splash", 0, 0, 2, 2, 1.0, 0, 0});
    Groups.clear();
    model.groups.clear();
    const tGroup again{"b", 3, 0, 1, 1, 0.25, -1, -1};
    BeginGroup(again, 0, 0);
    model.Begin(again);
    ExpectSame(model, 0);
    // Replaced by a table of the same size with other names.
    Groups.assign(1, tGroup{"other", 0, 0, 1, 1, 0.75, -1, -1});
    model.groups = Groups;
    EndGroup("b");
    model.End("b");
    ExpectSame(model, 1);
    EndGroup("other");
    model.End("other");
    ExpectSame(model, 2);
}

} // namespace
