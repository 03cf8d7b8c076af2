// The layout audit of a whole window as it stands: it walks the showing controls of a host
// window and names every control that a user would see cut or misplaced.
//
//   std::vector<std::string> problems;
//   AuditWindow(*form, "schemes", "Deutsch", problems);   // "schemes / <control> / Deutsch: ..."
//
// A control is reported when its caption is wider than the room its painter gives it, when a
// heading's caption is drawn in a smaller font than its line's (shrunk to fit), when a painter
// had to shorten a text of it as it painted the window (a list row, a caption column), when it
// lies outside its parent's client area (a scrolling page's content only sideways) or is cut
// by an edge further up, when it stands under a scroll bar that is not its own, when it
// overlaps a sibling, when it is the last row of a scrolling page and still shows cut with the
// page scrolled to its end, and when it shows without a size. Texts that scroll or wrap by design
// (lists, text boxes, the realtime help strip, the help viewer) are not captions; a list's
// rows still show whole, unless the list scrolls sideways.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/misc.h"
#include "platform/text.h"
#include "toolkit/baselist.h"
#include "toolkit/basetext.h"
#include "toolkit/button.h"
#include "toolkit/colorswatch.h"
#include "toolkit/control.h"
#include "toolkit/controlscheme.h"
#include "toolkit/fontmap.h"
#include "toolkit/form.h"
#include "toolkit/grid.h"
#include "toolkit/head.h"
#include "toolkit/infobars.h"
#include "toolkit/page.h"
#include "toolkit/pagescroll.h"
#include "toolkit/scrollbar.h"
#include "toolkit/textpaint.h"
#include "toolkit/widgets.h"

namespace layoutaudit {

inline std::string Readable(const std::string& text) {
  std::string shown = platform::StripPrefix(text);
  std::replace(shown.begin(), shown.end(), '\t', ' ');
  return platform::Cp1252ToUtf8(shown);
}

// The control as a user would point at it: its kind and caption, and the nearest captioned
// control it sits in.
inline std::string Name(const tvirtualcontrol* c) {
  std::string name = c->ClassName();
  if (!c->GetCaption().empty()) name += " \"" + Readable(c->GetCaption()) + "\"";
  // The uncaptioned containers on the way, up to the first captioned one.
  for (const tvirtualcontrol* p = c->Parent(); p && p->Parent(); p = p->Parent()) {
    if (p->GetCaption().empty()) {
      name += " in " + p->ClassName();
      continue;
    }
    name += " in \"" + Readable(p->GetCaption()) + "\"";
    break;
  }
  return name;
}

inline bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

inline bool IsAncestor(const tvirtualcontrol* ancestor, const tvirtualcontrol* c) {
  for (const tvirtualcontrol* p = c; p; p = p->Parent())
    if (p == ancestor) return true;
  return false;
}

inline bool Shows(const tvirtualcontrol* c) { return c && c->IsShowing() && !c->Held(); }

// Texts that wrap, scroll or run as a marquee by design.
inline bool ShortensOnPurpose(const tvirtualcontrol* c) {
  for (const tvirtualcontrol* p = c; p; p = p->Parent()) {
    if (dynamic_cast<const tvirtualbaselist*>(p) || dynamic_cast<const tvirtualbasetext*>(p) ||
        dynamic_cast<const tvirtualhelp*>(p))
      return true;
  }
  return false;
}

inline int32_t MapWidth(const tvirtualcontrol* c, const std::string& text) {
  const tfontmap* map = c->Colors().fontMap;
  return map ? tfontmap::CaptionWidth(*map, text, '&', 1, 1 << 30) : 0;
}

inline int32_t FontWidth(platform::Font font, const std::string& text) {
  return tmisc::TextWidthFont(&font, platform::StripPrefix(text));
}

// A caption drawn by the tabbed caption painter from the inset: each column between its stop
// and the next one (less the spacing), and within the client area.
inline bool TabbedCaptionFits(const tvirtualcontrol* c, const std::string& caption, int32_t inset, std::string& why) {
  const int32_t w = c->ClientWidth();
  std::vector<std::string> columns;
  if (c->TabCount() == 0) {
    columns.push_back(caption);
  } else {
    size_t start = 0;
    for (size_t tab; (tab = caption.find('\t', start)) != std::string::npos; start = tab + 1)
      columns.push_back(caption.substr(start, tab - start));
    columns.push_back(caption.substr(start));
  }
  const auto stopAt = [c, w](int i) {
    TabStop stop;
    return c->GetTab(i, stop) ? stop.position : w;
  };
  for (size_t i = 0; i < columns.size(); ++i) {
    int32_t left = 0, right = w;
    if (c->TabCount() > 0) {
      left = stopAt(int(i));
      right = std::max(stopAt(int(i) + 1) - c->TabSpacing(), left);
      // A column whose stop lies past the control is not drawn at all: the painter leaves it
      // out on purpose. One that is drawn must show whole.
      if (left >= right || inset + left >= w) continue;
    }
    const int32_t room = std::min(inset + right, w) - (inset + left);
    const int32_t need = MapWidth(c, columns[i]);
    if (need > room && !columns[i].empty()) {
      why = "the caption needs " + std::to_string(need) + " px, its column gives " + std::to_string(room);
      return false;
    }
  }
  return true;
}

// What a caption drawn from the left edge has before the first child it would run under.
inline int32_t RoomBesideChildren(tvirtualcontrol* c) {
  int32_t room = c->ClientWidth();
  for (int i = 0; i < c->Children().Count(); ++i)
    if (tvirtualcontrol* child = c->Children().Item(i); Shows(child) && child->Width() > 0 && child->Top() < c->ClientHeight())
      room = std::min(room, child->Left());
  return room;
}

// Whether the control's caption fits the room its painter gives it; why not, when it does not.
inline bool CaptionFits(tvirtualcontrol* c, std::string& why) {
  const std::string caption = c->DisplayCaption();
  if (caption.empty() || ShortensOnPurpose(c)) return true;
  const auto tooNarrow = [&](int32_t need, int32_t room) {
    if (need <= room) return true;
    why = "the caption needs " + std::to_string(need) + " px, it has " + std::to_string(room);
    return false;
  };
  if (auto* grid = dynamic_cast<tvirtualgrid*>(c)) return tooNarrow(2 + FontWidth(grid->CaptionFont(), caption), RoomBesideChildren(c));
  if (auto* title = dynamic_cast<tvirtualtitle*>(c)) {
    // A heading keeps the font of its line, as its siblings do: one drawn smaller to fit
    // reads as a lesser heading.
    const tfontmap* map = c->Colors().fontMap;
    platform::Font font = map ? map->Font() : platform::Font{};
    font.height = std::max(title->LineClientHeight() - 2, 1);
    font.bold = title->bold;
    if (const int32_t drawn = title->CaptionFont().height; drawn != font.height) {
      why = "the caption is drawn " + std::to_string(drawn) + " px high, its line's font is " +
            std::to_string(font.height);
      return false;
    }
    const int32_t picture = title->ShowsGlyph() ? 2 + title->GlyphSize().width : 0;
    return tooNarrow(picture + title->textInset + 2 + FontWidth(font, caption), RoomBesideChildren(c));
  }
  if (auto* label = dynamic_cast<tvirtuallabelb*>(c)) return TabbedCaptionFits(c, caption, label->textInset + 2, why);
  if (auto* button = dynamic_cast<tvirtualbutton*>(c)) return tooNarrow(button->WidthAuto(), c->Width());
  if (dynamic_cast<tvirtualhead*>(c)) return true;
  return TabbedCaptionFits(c, caption, 2, why);
}

inline bool InScrollingContent(tvirtualcontrol* c) {
  tvirtualcontrol* parent = c->Parent();
  auto* scroll = parent ? dynamic_cast<tvirtualpagescroll*>(parent->Parent()) : nullptr;
  return scroll && scroll->ContentPage() == parent;
}

// Whether c stands in the content of a scrolling page, at any depth: its rows there may be
// scrolled partly out of the view.
inline bool UnderScrollingContent(tvirtualcontrol* c) {
  for (tvirtualcontrol* p = c; p; p = p->Parent())
    if (InScrollingContent(p)) return true;
  return false;
}

// Texts that scroll sideways or run as a marquee: a text box keeps what it does not show in
// reach, the help strip moves its text through.
inline bool ScrollsItsText(const tvirtualcontrol* c) {
  for (const tvirtualcontrol* p = c; p; p = p->Parent())
    if (dynamic_cast<const tvirtualbasetext*>(p) || dynamic_cast<const tvirtualhelp*>(p)) return true;
  return false;
}

// The window painted whole once, with every text its painters shortened (to an ellipsis) kept
// by control: the first such text of each.
struct Shortened {
  std::string text;
  int32_t need = 0, room = 0;
};
inline std::vector<std::pair<const tvirtualcontrol*, Shortened>> PaintAndCollectShortened(tvirtualform& form) {
  std::vector<std::pair<const tvirtualcontrol*, Shortened>> found;
  SetShortenedTextListener([&](const tvirtualcontrol& c, std::string_view text, int32_t need, int32_t room) {
    for (const auto& f : found)
      if (f.first == &c) return;
    found.push_back({&c, {std::string(text), need, room}});
  });
  form.PaintControl(form.RootPage(), true);
  SetShortenedTextListener(nullptr);
  return found;
}

inline void Collect(tvirtualcontrol* c, std::vector<tvirtualcontrol*>& showing) {
  if (!Shows(c)) return;
  showing.push_back(c);
  for (int i = 0; i < c->Children().Count(); ++i) Collect(c->Children().Item(i), showing);
}

}  // namespace layoutaudit

// Adds one line per fault of the window's showing controls to problems.
inline void AuditWindow(tvirtualform& form, const std::string& page, const std::string& language,
                        std::vector<std::string>& problems) {
  using namespace layoutaudit;
  std::vector<tvirtualcontrol*> showing;
  Collect(form.RootPage(), showing);
  const auto report = [&](const tvirtualcontrol* c, const std::string& what) {
    problems.push_back(page + " / " + Name(c) + " / " + language + ": " + what);
  };
  std::vector<tvirtualcontrol*> bars;
  for (tvirtualcontrol* c : showing)
    if (dynamic_cast<tvirtualscrollbar*>(c)) bars.push_back(c);
  const auto shortened = PaintAndCollectShortened(form);
  std::vector<const tvirtualcontrol*> captionsCut;
  for (tvirtualcontrol* c : showing) {
    if (c == form.RootPage()) continue;
    if (c->Width() <= 0 || c->Height() <= 0) {
      // An empty container shows nothing either way (a bottom bar without buttons).
      bool empty = dynamic_cast<tvirtualpage*>(c) != nullptr;
      for (int i = 0; empty && i < c->Children().Count(); ++i) empty = !Shows(c->Children().Item(i));
      if (!empty)
        report(c, "shows without a size (" + std::to_string(c->Width()) + " x " + std::to_string(c->Height()) + ")");
      continue;
    }
    std::string why;
    if (!CaptionFits(c, why)) {
      report(c, why);
      captionsCut.push_back(c);
    }
    const tvirtualcontrol* p = c->Parent();
    const platform::Rect r{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
    const bool sideways = r.left < 0 || r.right > p->ClientWidth();
    const bool upDown = !InScrollingContent(c) && (r.top < 0 || r.bottom > p->ClientHeight());
    if (sideways || upDown) {
      report(c, "lies outside its parent's client area (" + std::to_string(r.left) + ", " + std::to_string(r.top) +
                    ", " + std::to_string(r.right) + ", " + std::to_string(r.bottom) + " in " +
                    std::to_string(p->ClientWidth()) + " x " + std::to_string(p->ClientHeight()) + ")");
    } else if (!ShortensOnPurpose(p) && !UnderScrollingContent(c)) {
      // Within its parent, but an edge further up cuts it: the window shows only part of it.
      const platform::Rect& f = c->FormRect();
      const platform::Rect& v = c->VisibleRect();
      if (v.Width() < f.Width() || v.Height() < f.Height())
        report(c, "is cut by an edge above its parent: " + std::to_string(v.Width()) + " x " +
                      std::to_string(v.Height()) + " of " + std::to_string(f.Width()) + " x " +
                      std::to_string(f.Height()) + " show");
    }
    for (const tvirtualcontrol* bar : bars) {
      if (bar == c || IsAncestor(c, bar) || IsAncestor(bar, c)) continue;
      if (Overlap(c->FormRect(), bar->FormRect())) report(c, "lies under the scroll bar of " + Name(bar->Parent()));
    }
  }
  for (const auto& [c, cut] : shortened) {
    if (ScrollsItsText(c) || std::find(captionsCut.begin(), captionsCut.end(), c) != captionsCut.end()) continue;
    problems.push_back(page + " / " + Name(c) + " / " + language + ": \"" + Readable(cut.text) + "\" needs " +
                       std::to_string(cut.need) + " px, it is shortened to " + std::to_string(cut.room));
  }
  // A scrolling page scrolled to its end shows its last row whole; it goes back to its top.
  for (tvirtualcontrol* c : showing) {
    auto* scroll = dynamic_cast<tvirtualpagescroll*>(c);
    tvirtualcontrol* inner = scroll ? scroll->InnerPage() : nullptr;
    tvirtualcontrol* last = inner ? inner->BottomChild() : nullptr;
    if (!last || !Shows(last) || last->Height() <= 0) continue;
    scroll->BringIntoView(last->FormRect());
    const platform::Rect& f = last->FormRect();
    const platform::Rect& v = last->VisibleRect();
    if (v.Height() < f.Height())
      report(last, "shows " + std::to_string(v.Height()) + " of its " + std::to_string(f.Height()) +
                       " px height with its page scrolled to the end");
    if (inner->Children().Count() > 0) scroll->BringIntoView(inner->Children().Item(0)->FormRect());
  }
  for (tvirtualcontrol* parent : showing) {
    std::vector<tvirtualcontrol*> kids;
    for (int i = 0; i < parent->Children().Count(); ++i)
      if (tvirtualcontrol* k = parent->Children().Item(i); Shows(k) && k->Width() > 0 && k->Height() > 0) kids.push_back(k);
    for (size_t i = 0; i < kids.size(); ++i)
      for (size_t j = i + 1; j < kids.size(); ++j)
        if (Overlap(kids[i]->GetRect(kids[i]->Left(), kids[i]->Top()), kids[j]->GetRect(kids[j]->Left(), kids[j]->Top())))
          report(kids[i], "overlaps " + Name(kids[j]));
  }
}
