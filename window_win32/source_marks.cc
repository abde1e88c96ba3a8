/*
 * Draws one bitmap per source state and gathers them in an image list, where each has the index of
 * its state's place in the loop. Shapes are laid out on a 16-unit grid that At scales to pixels,
 * and whatever keeps the background colour kClear ends up transparent. Gdi and Selected tie
 * objects to scopes, so the order of declarations sets the order of clean-up.
 */
#include "window_win32/source_marks.h"

#include <array>

#include "window_rules/source_state.h"

namespace lgz::window {
namespace {

// The drawing's own colour for what is see-through.
constexpr COLORREF kClear = RGB(255, 0, 255);

// A point of the 16-unit drawing at `size` pixels.
POINT At(int size, int x, int y) { return POINT{x * size / 16, y * size / 16}; }

class Gdi {
 public:
  explicit Gdi(HGDIOBJ object) : object_(object) {}
  Gdi(const Gdi&) = delete;
  Gdi& operator=(const Gdi&) = delete;
  ~Gdi() { ::DeleteObject(object_); }
  HGDIOBJ get() const { return object_; }

 private:
  HGDIOBJ object_;
};

// `object` selected into `dc` for as long as this lives; an object is
// deleted only once it is no longer selected.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), before_(::SelectObject(dc, object)) {}
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  ~Selected() { ::SelectObject(dc_, before_); }

 private:
  HDC dc_;
  HGDIOBJ before_;
};

// The locals go in reverse order, so brush and pen are deselected before they are deleted. The box
// runs from 2 to 14 units, which at 24 pixels is 3 to 21.
void Disc(HDC dc, int size, COLORREF ring, COLORREF fill, int ring_width) {
  const Gdi pen(::CreatePen(PS_SOLID, ring_width, ring));
  const Gdi brush(::CreateSolidBrush(fill));
  const Selected pen_in(dc, pen.get());
  const Selected brush_in(dc, brush.get());
  const POINT top_left = At(size, 2, 2);
  const POINT bottom_right = At(size, 14, 14);
  ::Ellipse(dc, top_left.x, top_left.y, bottom_right.x, bottom_right.y);
}

// The pen grows with the mark: 3 pixels wide at size 16, 5 at size 32.
void Lines(HDC dc, int size, const POINT* points, int count) {
  const Gdi pen(::CreatePen(PS_SOLID, size / 8 + 1, RGB(255, 255, 255)));
  const Selected pen_in(dc, pen.get());
  ::Polyline(dc, points, count);
}

void Draw(HDC dc, SourceState state, int size) {
  const int thin = size / 11 + 1;
  switch (state) {
    case SourceState::kNotScrambled:
      // Filled, so that it shows on the selection's colour too.
      Disc(dc, size, RGB(128, 128, 128), RGB(255, 255, 255), thin);
      break;
    case SourceState::kOlder: {
      Disc(dc, size, RGB(214, 126, 0), RGB(214, 126, 0), 1);
      const std::array<POINT, 2> stroke{At(size, 8, 5), At(size, 8, 9)};
      Lines(dc, size, stroke.data(), 2);
      // A stroke one unit long, which the wide pen turns into a dot.
      const std::array<POINT, 2> dot{At(size, 8, 11), At(size, 8, 12)};
      Lines(dc, size, dot.data(), 2);
      break;
    }
    case SourceState::kUpToDate: {
      Disc(dc, size, RGB(46, 139, 55), RGB(46, 139, 55), 1);
      const std::array<POINT, 3> check{At(size, 5, 8), At(size, 7, 10), At(size, 11, 6)};
      Lines(dc, size, check.data(), 3);
      break;
    }
  }
}

}  // namespace

HIMAGELIST SourceMarks(int size) {
  const HIMAGELIST marks = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 3, 0);
  const HDC screen = ::GetDC(nullptr);
  const HDC dc = ::CreateCompatibleDC(screen);
  for (const SourceState state : {SourceState::kNotScrambled, SourceState::kOlder, SourceState::kUpToDate}) {
    // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would have no colours.
    const Gdi bitmap(::CreateCompatibleBitmap(screen, size, size));
    {
      // This scope ends before the bitmap is added, because ImageList_AddMasked needs it out of
      // any DC.
      const Selected drawn_in(dc, bitmap.get());
      const RECT all{0, 0, size, size};
      const Gdi clear(::CreateSolidBrush(kClear));
      ::FillRect(dc, &all, static_cast<HBRUSH>(clear.get()));
      Draw(dc, state, size);
    }
    // The image list keeps its own copy, so the bitmap can go at the end of the pass.
    ImageList_AddMasked(marks, static_cast<HBITMAP>(bitmap.get()), kClear);
  }
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return marks;
}

}  // namespace lgz::window
