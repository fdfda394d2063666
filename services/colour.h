// The PC's 16 colours: how a VGA shows them, and how their numbers relate to
// the ANSI colour numbers that terminals use.
#pragma once

namespace nebhelp {

// Each PC colour as 0xRRGGBB.
inline constexpr unsigned pc_palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// PC colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2, blue 4.
// Swapping the bits 1 and 4 turns either into the other; the bright bit 8 stays.
constexpr int swap_red_blue(int colour) {
  return (colour & ~5) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

}  // namespace nebhelp
