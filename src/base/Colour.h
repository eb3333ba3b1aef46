#pragma once
#include <cstdint>

// Colours as the instruments' programs store them: 0x00BBGGRR, red in the low byte.
struct RgbColour {
    int Red, Green, Blue;
};

constexpr RgbColour BgrToRgb(uint32_t colour) {
    return {int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
}

// The colour as any type made from red, green and blue: FromBgr<QColor>(0x0000FF) is red.
template <class Colour>
Colour FromBgr(uint32_t colour) {
    const RgbColour c = BgrToRgb(colour);
    return Colour(c.Red, c.Green, c.Blue);
}
