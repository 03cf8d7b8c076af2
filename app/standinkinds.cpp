// Stand-ins for control kinds not served yet.
#include "app/standinkinds.h"

#include <algorithm>
#include <string>

#include "toolkit/baselist.h"
#include "toolkit/factory.h"
#include "toolkit/fontmap.h"
#include "toolkit/page.h"
#include "toolkit/pages.h"
#include "toolkit/wraptext.h"

namespace {

// Builds a kind whose maker only creates a T on the calling form and does nothing else; a null
// result from NewControl is handed back unchanged.
template <class T>
ControlKind Plain() {
  return {[](FactoryCall& call) -> tvirtualcontrol* { return NewControl<T>(call.form); }};
}

// A control as wide as its caption; as a tab button it is clicked like any control.
class CaptionControl : public tvirtualcontrol {
 public:
  // Measures the displayed caption with the standard font map when the control uses standard
  // colours, else with the title map. It returns the larger of the line width and that text width
  // plus both borders and 8 more pixels. For example, a caption 40 wide with a border of 1 gives
  // 40 + 2 + 8 = 50.
  int32_t WidthAuto() override {
    const std::string caption = DisplayCaption();
    const tfontmap& map = UsesStandardColors() ? StandardFontMap() : TitleFontMap();
    const int32_t text = tfontmap::CaptionWidth(map, caption, '&', 1, static_cast<int32_t>(caption.size()));
    return std::max(WidthLine(), text + 2 * BorderWidth() + 8);
  }
};

// The same captioned control serves labels, titles and tab buttons; only the button rows take part
// in tab-key focus. The flag is set only when the control was built.
ControlKind CaptionRow(bool tabStop) {
  return {[tabStop](FactoryCall& call) -> tvirtualcontrol* {
    auto* c = NewControl<CaptionControl>(call.form);
    if (c) c->Behaviour().tabStop = tabStop;
    return c;
  }};
}

// Adds the maker only when no maker is registered under the kind yet, so an existing registration
// is kept as it is.
void RegisterMissing(const char* kind, ControlKind entry) {
  if (!FindControlKind(kind)) RegisterControlKind(kind, std::move(entry));
}

}  // namespace

void RegisterStandInControlKinds() {
  // No maker: the host window then builds its own plain title row.
  RegisterMissing("HEAD", {});
  RegisterMissing("LABEL", CaptionRow(false));
  RegisterMissing("TITLE", CaptionRow(false));
  RegisterMissing("TITLESMALL", CaptionRow(false));
  RegisterMissing("BUTTON", CaptionRow(true));
  RegisterMissing("PAGES", Plain<tvirtualpages>());
  RegisterMissing("BASELIST", Plain<tvirtualbaselist>());
  RegisterMissing("TEXTWRAP", Plain<tvirtualtextwrap>());
  // Builds an empty page and, when the form's main tabs are a tvirtualpages, inserts it at
  // position 0. The call is marked finished only when the insert reported an index. The page is
  // returned even when it could not be inserted.
  RegisterMissing("OPTARIUM", {[](FactoryCall& call) -> tvirtualcontrol* {
                    auto* page = NewControl<tvirtualpage>(call.form);
                    if (!page) return nullptr;
                    if (auto* pages = dynamic_cast<tvirtualpages*>(call.form->MainTabs())) {
                      int32_t index = -1;
                      pages->InsertPage("Optarium", "", "", 0, page, index);
                      if (index >= 0) call.finished = true;
                    }
                    return page;
                  }});
}
