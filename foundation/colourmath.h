// Inverting and blending colours (0x00BBGGRR); the largest channel is platform::MaxChannelOf.
#pragma once

#include <cstdint>

// Mode 0 inverts red, green and blue (the top byte stays); mode 1 gives white for a colour of
// middling brightness (largest channel 100..156) and inverts the others; other modes change
// nothing.
uint32_t ContrastColor(uint32_t colour, int mode);
// p 0..100 mixes p % of a with the rest of b; 101..200 fades a towards white.
uint32_t BlendColoursPercent(int32_t p, uint32_t a, uint32_t b);
