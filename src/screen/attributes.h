// Screen attribute bytes: bits 0-3 foreground, 4-6 background, bit 7 blink.
#pragma once

#include <cstdint>

namespace quarto::screen {

using Attr = std::uint8_t;

// Foreground values 16-31 give the blinking form of colour fg - 16.
constexpr Attr MakeAttr(int fg, int bg) {
  int attr = (fg + 16 * bg) % 256;
  if (fg > 15) attr = (attr + 112) % 256;
  return static_cast<Attr>(attr);
}

// Fixed attribute slots, the same on every display.
constexpr Attr kNormalAttr = MakeAttr(7, 0);
constexpr Attr kReverseAttr = MakeAttr(0, 7);
constexpr Attr kInverseBrightAttr = MakeAttr(0, 15);
constexpr Attr kBrightAttr = MakeAttr(15, 0);
constexpr Attr kShadowAttr = MakeAttr(7, 0);

// The attribute that marks a byte which is not a character: the colours of `attr` swapped
// (the bright bit of the foreground is lost, blinking stays), so it stands out in any colours.
constexpr Attr PlaceholderAttr(Attr attr) {
  const int foreground = attr & 0x07;
  const int background = (attr >> 4) & 0x07;
  return static_cast<Attr>((attr & 0x80) | (foreground << 4) | background);
}

}  // namespace quarto::screen
