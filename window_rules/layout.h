#ifndef LGZ_WINDOW_RULES_LAYOUT_H_
#define LGZ_WINDOW_RULES_LAYOUT_H_

// The window as it was designed, in twips (1/1440 inch), and the pixels that
// make at a number of dots per inch. At 96 dots per inch, 15 twips make a
// pixel and the client area is 436 x 279 pixels.
namespace lgz::window {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

inline constexpr int kTwipsPerInch = 1440;
// The dots per inch at which a toolkit's logical pixels are laid out.
inline constexpr int kLogicalDpi = 96;

inline constexpr Rect kClientAreaTwips{0, 0, 6540, 4185};
inline constexpr Rect kLblDoneTwips{750, 600, 2895, 255};
inline constexpr Rect kDir1Twips{270, 1080, 2205, 2340};
inline constexpr Rect kFile1Twips{2790, 1140, 3315, 2235};

// The status line keeps lblDone's place but reaches across to File1's right
// edge, so that its texts are not cut at the designed width.
inline constexpr Rect kStatusLineTwips{kLblDoneTwips.left, kLblDoneTwips.top,
                                       kFile1Twips.left + kFile1Twips.width - kLblDoneTwips.left,
                                       kLblDoneTwips.height};

// Rounded down, as the design's 15 twips to the pixel were.
constexpr int ToPixels(int twips, int dpi) { return twips * dpi / kTwipsPerInch; }

constexpr Rect ToPixels(const Rect& twips, int dpi) {
  return Rect{ToPixels(twips.left, dpi), ToPixels(twips.top, dpi), ToPixels(twips.width, dpi),
              ToPixels(twips.height, dpi)};
}

}  // namespace lgz::window

#endif  // LGZ_WINDOW_RULES_LAYOUT_H_
