#include <gtest/gtest.h>

#include "base/Colour.h"

namespace {

struct Triple {
    int r, g, b;
    Triple(int red, int green, int blue) : r(red), g(green), b(blue) {}
};

TEST(Colour, RedInTheLowByteAndTheHighByteIgnored) {
    struct Case {
        uint32_t bgr;
        int r, g, b;
    } cases[] = {{0x0000FF, 255, 0, 0},
                 {0x008000, 0, 128, 0},
                 {0xFF0000, 0, 0, 255},
                 {33023, 255, 128, 0},
                 {0x12345678, 0x78, 0x56, 0x34}};
    for (const Case& c : cases) {
        const Triple t = FromBgr<Triple>(c.bgr);
        EXPECT_EQ(t.r, c.r) << std::hex << c.bgr;
        EXPECT_EQ(t.g, c.g) << std::hex << c.bgr;
        EXPECT_EQ(t.b, c.b) << std::hex << c.bgr;
    }
}

}  // namespace
