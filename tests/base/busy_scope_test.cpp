#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/BusyScope.h"

namespace {

class Window : public BusyHolder {
public:
    std::string events;

private:
    void BusyBegan() override { events += "begin "; }
    void BusyEnded() override { events += "end "; }
};

TEST(BusyScope, NestedScopesBeginAndEndOnceAndAnExceptionEndsThem) {
    Window w;
    EXPECT_FALSE(w.Busy());
    {
        BusyScope outer(w);
        {
            BusyScope inner(w);
            EXPECT_TRUE(w.Busy());
        }
        EXPECT_TRUE(w.Busy());  // the outer command still runs
        EXPECT_EQ(w.events, "begin ");
    }
    EXPECT_FALSE(w.Busy());
    EXPECT_EQ(w.events, "begin end ");

    try {
        BusyScope busy(w);
        throw std::runtime_error("link failure");
    } catch (const std::runtime_error&) {}
    EXPECT_FALSE(w.Busy());
    EXPECT_EQ(w.events, "begin end begin end ");
}

}  // namespace
