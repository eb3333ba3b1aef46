// Elevations written back to the readings find their node through a grid of cells; a reading
// and a node on either side of a cell edge still match within 0.001 m.
#include <gtest/gtest.h>

#include "ops_fixture.h"

namespace {

TEST(TopographyCells, NodesAcrossACellEdgeMatchWithin1Millimetre) {
    // Cell edges lie at multiples of 4 mm; these include 0, negative ones and 100 m.
    const double edges[] = {0, 0.004, -0.004, 100, -100, 2.5};
    const struct {
        double node, reading;  // offsets from the edge
        bool match;
    } pairs[] = {
        {0.00095, -0.00003, true},                            // 0.98 mm apart, each in its own cell
        {-0.00095, 0.00003, true}, {0.0006, -0.0006, false},  // 1.2 mm apart
        {-0.0006, 0.0006, false},  {0.0002, -0.0002, true},
    };
    for (double edge : edges)
        for (const auto& p : pairs)
            for (bool alongY : {false, true}) {
                const auto node = static_cast<float>(edge + p.node), reading = static_cast<float>(edge + p.reading);
                OpsStore s({alongY ? At(5, reading) : At(reading, 5)});
                const std::vector<TSpacing> nodes = {alongY ? TSpacing{5, node, 42} : TSpacing{node, 5, 42}};
                s.store.SetTopographyGrid(1, nodes, s.rows);
                EXPECT_EQ(s[0].ZRx, p.match ? 42.0f : 0.0f) << "edge " << edge << " node " << p.node << " reading "
                                                            << p.reading << (alongY ? " in Y" : " in X");
            }
}

}  // namespace
