// The control factory and its kind registry.
#include "toolkit/factory.h"

#include <map>
#include <set>

#include "foundation/program.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "imaging/formats.h"
#include "platform/text.h"
#include "toolkit/button.h"
#include "toolkit/colorswatch.h"
#include "toolkit/droplist.h"
#include "toolkit/edit.h"
#include "toolkit/grid.h"
#include "toolkit/head.h"
#include "toolkit/hooks.h"
#include "toolkit/infobars.h"
#include "toolkit/listtextkinds.h"
#include "toolkit/menuitem.h"
#include "toolkit/optarium.h"
#include "toolkit/page.h"
#include "toolkit/pages.h"
#include "toolkit/pagescroll.h"
#include "toolkit/pagevsplit.h"
#include "toolkit/scrollbar.h"
#include "toolkit/systemactions.h"
#include "toolkit/systemcontrols.h"
#include "toolkit/webedit.h"
#include "toolkit/widgets.h"
#include "translation/multilingual.h"

namespace {

template <class T>
ControlKind Plain(bool clearsCaption) {
  // The second field is the clearsCaption flag passed in; CreateControl then sets an empty caption
  // instead of the request's caption.
  return {[](FactoryCall& call) -> tvirtualcontrol* { return NewControl<T>(call.form); }, clearsCaption, false};
}

// Empty extra never counts as a picture and is not handed to the imaging test.
bool IsPicture(const std::string& extra) { return !extra.empty() && imaging::IsPictureData(extra); }

// A label or title: with picture data in extra the picture kind, else the text-only kind.
template <class WithPicture, class TextOnly>
tvirtualbutton* PictureOrText(FactoryCall& call) {
  // Without picture data in extra, the text-only kind is made and extra is not used.
  if (!IsPicture(call.request.extra)) return NewControl<TextOnly>(call.form);
  auto* c = NewControl<WithPicture>(call.form);
  if (c) c->SetGlyph(call.request.extra);
  return c;
}

ControlKind Label() {
  return {[](FactoryCall& call) -> tvirtualcontrol* { return PictureOrText<tvirtuallabel, tvirtuallabelb>(call); }};
}

ControlKind Title(bool small) {
  return {[small](FactoryCall& call) -> tvirtualcontrol* {
    tvirtualbutton* title = PictureOrText<tvirtualtitle, tvirtualtitleb>(call);
    if (!title) return nullptr;
    // The small title takes line height. Either title becomes the form's current title, which
    // later LINK and GLYPH requests attach to.
    if (small) title->SetHeightMode(HeightMode::Line);
    call.form->SetCurrentTitle(title);
    return title;
  }};
}

ControlKind TitleGrid() {
  return {[](FactoryCall& call) -> tvirtualcontrol* {
    auto* grid = NewControl<tvirtualgrid>(call.form);
    if (!grid) return nullptr;
    grid->SetStandardColors(false);
    grid->SetChildMargin(0);
    // The grid is a title too, with border 1, no child margin and no standard or disabled colours.
    grid->Look().disabledColours = false;
    grid->SetBorderWidth(1);
    call.form->SetCurrentTitle(grid);
    return grid;
  }};
}

ControlKind Button(bool toolButton) {
  return {[toolButton](FactoryCall& call) -> tvirtualcontrol* {
    auto* button = NewControl<tvirtualbutton>(call.form);
    if (!button) return nullptr;
    const std::string& extra = call.request.extra;
    // Three layouts: a tool button shows its glyph above the caption, even when extra is empty. A
    // button with extra shows the glyph with gap 6. A button without extra gets the row layout
    // with gap 20.
    if (toolButton) {
      button->SetGlyph(extra);
      button->glyphLayout = tvirtualbutton::Above;
    } else if (!extra.empty()) {
      button->SetGlyph(extra);
      button->glyphGap = 6;
    } else {
      button->glyphLayout = tvirtualbutton::Row;
      button->glyphGap = 20;
    }
    return button;
  }};
}

ControlKind Link() {
  return {[](FactoryCall& call) -> tvirtualcontrol* {
    if (tvirtualcontrol* title = call.form->CurrentTitle()) {
      // With a current title, the link is added at the title's right. finished makes CreateControl
      // return it without its own parent, caption, event, visibility or setting steps.
      call.finished = true;
      return title->AddLinkRight(call.request.caption, call.request.extra, call.request.onClick, "");
    }
    auto* link = NewControl<tvirtuallink>(call.form);
    if (link) link->SetGlyph(call.request.extra);
    return link;
  }};
}

ControlKind LabelLink() {
  return {[](FactoryCall& call) -> tvirtualcontrol* {
    auto* link = NewControl<tvirtuallink>(call.form);
    if (link) link->SetHeightMode(HeightMode::Font);
    return link;
  }};
}

ControlKind Glyph() {
  return {[](FactoryCall& call) -> tvirtualcontrol* {
    auto* glyph = NewControl<tvirtualglyph>(call.form);
    if (!glyph) return nullptr;
    if (!call.request.extra.empty()) glyph->SetGlyph(call.request.extra);
    if (tvirtualcontrol* title = call.form->CurrentTitle()) {
      // CreateControl uses call.parent only for a control that has no parent yet, so the glyph
      // goes onto the current title and takes that title's colour choice.
      call.parent = title;
      glyph->SetStandardColors(title->UsesStandardColors());
    }
    return glyph;
  }};
}

// The system buttons and links: the kind's suffix names their action.
ControlKind SystemControl(bool button) {
  return {[button](FactoryCall& call) -> tvirtualcontrol* {
            // FindControlKind maps a kind such as "SB-APPLY" to its "SB-" entry, and the whole
            // kind is passed here to find the action.
            const uint8_t action = SystemActionOfKind(call.request.kind);
            if (!button) {
              auto* link = NewControl<tvirtualsystemlink>(call.form);
              if (link) link->SetType(action);
              return link;
            }
            auto* c = NewControl<tvirtualsystembutton>(call.form);
            if (!c) return nullptr;
            c->SetGlyph(call.request.extra);
            c->glyphLayout = tvirtualbutton::Row;
            c->Placement().afterGap = 5;
            c->glyphGap = 6;
            c->SetType(action);
            return c;
          },
          false, true};
}

ControlKind Group(tvirtualcontrol* (*build)(FactoryCall& call)) {
  return {[build](FactoryCall& call) -> tvirtualcontrol* {
            // The builder does all of the group's setup itself, because finished skips the common
            // steps in CreateControl.
            call.finished = true;
            return build(call);
          },
          true, false};
}

std::map<std::string, ControlKind> BuiltInKinds() {
  std::map<std::string, ControlKind> kinds;
  // These entries have no make function, so they produce no control. CreateControl still defines a
  // requested setting, and "*" with a caption still gets its header label.
  kinds["*"] = {};
  kinds["HIDDEN"] = {};
  kinds["CONTROL"] = Plain<tvirtualcontrol>(true);
  kinds["PAGE"] = Plain<tvirtualpage>(true);
  kinds["PAGESCROLL"] = Plain<tvirtualpagescroll>(true);
  kinds["PAGEVSPLIT"] = Plain<tvirtualpagevsplit>(true);
  kinds["PAGEHSPLIT"] = {[](FactoryCall& call) -> tvirtualcontrol* {
                           auto* split = NewControl<tvirtualpagevsplit>(call.form);
                           // Horizontal splitting reuses the vertical split class with the
                           // side-by-side flag set.
                           if (split) split->SetSideBySide(true);
                           return split;
                         },
                         true, false};
  kinds["GRID"] = Plain<tvirtualgrid>(true);
  kinds["SCROLLBAR"] = {[](FactoryCall& call) -> tvirtualcontrol* {
                          auto* bar = NewControl<tvirtualscrollbar>(call.form);
                          if (bar && !call.request.constraint.empty()) {
                            int32_t minimum = 0, maximum = 0;
                            tvirtualstorage::ParseIntRangeConstraint(call.request.constraint, minimum, maximum);
                            // Only the range comes from the constraint; the bar's current position
                            // is kept.
                            bar->SetParams(minimum, bar->Position(), maximum, false);
                          }
                          return bar;
                        },
                        false, false};
  kinds["LABEL"] = Label();
  kinds["LABELSMALL"] = Label();
  kinds["LABELLINK"] = LabelLink();
  kinds["TITLE"] = Title(false);
  kinds["TITLESMALL"] = Title(true);
  kinds["TITLEGRID"] = TitleGrid();
  kinds["BUTTON"] = Button(false);
  kinds["TOOLBUT"] = Button(true);
  kinds["TICK"] = Plain<tvirtualtick>(false);
  kinds["PANEL"] = Plain<tvirtualpanel>(true);
  kinds["FLASH"] = Plain<tvirtualflash>(true);
  kinds["LINK"] = Link();
  kinds["LLINK"] = Link();
  kinds["GLYPH"] = Glyph();
  kinds["SEP"] = Plain<tvirtualsep>(false);
  kinds["CURSOR"] = Plain<tvirtualmousecursor>(true);
  kinds["CURSORS"] = Group(BuildCursorGroup);
  kinds["COLORS"] = Group(BuildColourGroups);
  kinds["OPTARIUM"] = Group(BuildOptarium);
  kinds["SB-"] = SystemControl(true);
  kinds["SL-"] = SystemControl(false);
  AddListAndTextKinds(kinds);
  kinds["PAGES"] = PagesControlKind(true);
  kinds["PAGES_"] = PagesControlKind(false);
  kinds["MENUITEM"] = MenuItemControlKind();
  kinds["HEAD"] = HeadControlKind();
  kinds["PROGRESS"] = Plain<tvirtualprogress>(true);
  kinds["CHART"] = Plain<tvirtualchart>(true);
  kinds["ROWS"] = Plain<tvirtualrows>(true);
  kinds["COLOR"] = {[](FactoryCall& call) -> tvirtualcontrol* { return NewControl<tvirtualcolor>(call.form); }, false, false};
  kinds["WEBEDIT"] = {[](FactoryCall& call) -> tvirtualcontrol* {
                        auto* web = NewControl<tvirtualwebedit>(call.form);
                        if (!web) return web;
                        web->AddressTemplate = call.request.caption;
                        // Picture data is the search button's picture; any other text is the
                        // query the box starts with.
                        if (IsPicture(call.request.extra)) web->SetButtonGlyph(call.request.extra);
                        else if (web->Edit()) web->Edit()->SetText(call.request.extra);
                        return web;
                      }, true, false};
  return kinds;
}

std::map<std::string, ControlKind>& Registry() {
  // Built on the first call to Registry(), so a registration always starts from the built-in
  // kinds.
  static std::map<std::string, ControlKind> kinds = BuiltInKinds();
  return kinds;
}

}  // namespace

// Keys are stored in upper case, so "droplist" and "DROPLIST" name one entry, and a later
// registration replaces an earlier one.
void RegisterControlKind(const std::string& kind, ControlKind entry) { Registry()[platform::AsciiUpperCase(kind)] = std::move(entry); }

const ControlKind* FindControlKind(const std::string& kind) {
  const std::string upper = platform::AsciiUpperCase(kind);
  const auto& registry = Registry();
  if (const auto it = registry.find(upper); it != registry.end()) return &it->second;
  // A key ending in "-" stands for every kind that starts with it ("SB-APPLY").
  const auto dash = upper.find('-');
  if (dash == std::string::npos) return nullptr;
  // Only the part up to the first dash is tried: "SB-APPLY" finds "SB-", and "A-B-C" looks up
  // "A-".
  const auto it = registry.find(upper.substr(0, dash + 1));
  return it == registry.end() ? nullptr : &it->second;
}

void UnregisterControlKind(const std::string& kind) { Registry().erase(platform::AsciiUpperCase(kind)); }

bool KindHasHeader(const std::string& kind) {
  static const std::set<std::string> kinds = {
      "*",        "PAGEVSPLIT", "PAGEHSPLIT", "PROGRESS", "CHART",    "PAGES",          "PAGE",
      "PAGESCROLL", "PATH",     "FILE",       "PANEL",    "ROWS",     "GRID",           "LIST",
      "LISTB",    "BASELIST",   "DROPLIST",   "DROPLISTSTATIC", "PASSWORD", "EDIT",     "TEXT",
      "TEXTWRAP", "CONTROL",    "FONTS",      "FONTSIZE", "CURSOR",   "CURSORS",        "SCHEMES",
      "COLORS",   "FLASH",      "SCROLLBAR",  "ALERTAUDIO2", "GLYPH"};
  // Matched without regard to case, like the registry.
  return kinds.count(platform::AsciiUpperCase(kind)) != 0;
}

tvirtualcontrol* CreateControl(tformlink* form, ControlRequest request) {
  if (!form) return nullptr;
  // The request is taken by value, so upper-casing the kind does not touch the caller's copy.
  request.kind = platform::AsciiUpperCase(request.kind);
  tvirtualcontrol* parent = request.parent ? request.parent : form->RootPage();
  const ControlKind* kind = FindControlKind(request.kind);
  if (!kind) {
    tvirtualcontrol* result = nullptr;
    // A hook may supply a control for an unknown kind. Without one, the error is shown, the
    // program is asked to close, and null is returned.
    if (ToolkitHooksSlots().MakeUnknownControl(form, request, result)) return result;
    ToolkitHooksSlots().ShowError(TranslateSentenceText("undefined control") + " [" + request.kind + "]");
    RequestProgramClose();
    return nullptr;
  }
  if (!request.caption.empty() && KindHasHeader(request.kind)) {
    // The header is a bold label without picture, standing before the control.
    if (const ControlKind* label = FindControlKind("LABEL"); label && label->make) {
      ControlRequest labelRequest;
      labelRequest.kind = "LABEL";
      labelRequest.caption = request.caption;
      FactoryCall call{form, labelRequest, parent};
      // Made before the control and attached with the same alignment, so the header lands ahead of
      // it under the same parent.
      if (tvirtualcontrol* header = label->make(call)) {
        header->Attach(parent, request.alignment);
        header->Placement().topGap = 3;
        header->SetCaption(request.caption);
        header->Behaviour().helpLine2 = request.hint;
      }
    }
  }
  FactoryCall call{form, request, parent};
  // make may set finished or change call.parent, which the steps below read.
  tvirtualcontrol* control = kind->make ? kind->make(call) : nullptr;
  if (call.finished) return control;
  if (control) {
    // A control that its make function already placed keeps that parent.
    if (!control->Parent()) control->SetParent(call.parent);
    control->Events().OnClick = request.onClick;
    control->Placement().alignment = request.alignment;
    // Kinds with setsNoCaption keep whatever caption their make function gave them.
    if (!kind->setsNoCaption) control->SetCaption(kind->clearsCaption ? std::string() : request.caption);
    control->SetEnabled(true);
    control->SetHeld(false);
    control->SetVisible(true);
    // rfind with position 0 is a prefix test, so only extra that starts with "TABS:" sets tabs.
    if (request.extra.rfind("TABS:", 0) == 0) control->SetTabs(request.extra);
    if (!request.hint.empty()) control->Behaviour().helpLine2 = request.hint;
  }
  if (request.settingsIndex >= 0) {
    // The setting is defined even when no control was made, as for the "*" and "HIDDEN" kinds.
    if (tvirtualstorage* store = GetStorage()) {
      store->Define(request.settingsIndex, request.settingType);
      if (!request.constraint.empty()) store->SetConstraint(request.settingsIndex, request.constraint);
      if (!request.defaultText.empty()) store->SetDefaultText(request.settingsIndex, request.defaultText);
    }
    if (control) control->SetSettingsIndex(request.settingsIndex);
  }
  return control;
}

tvirtualcontrol* AddControl(tformlink* form, const std::string& kind, const std::string& caption,
                            const std::string& extra, const std::string& hint, ControlAlignment alignment,
                            tvirtualcontrol* parent, ControlEvent onClick) {
  ControlRequest request;
  request.kind = kind;
  request.caption = caption;
  request.extra = extra;
  request.hint = hint;
  request.alignment = alignment;
  request.parent = parent;
  request.onClick = std::move(onClick);
  return CreateControl(form, std::move(request));
}

tvirtualcontrol* AddLink(tformlink* form, const std::string& caption, const std::string& glyph, ControlEvent onClick,
                         const std::string& hint) {
  // A link with no alignment and no parent, so CreateControl places it under the form's root page.
  return AddControl(form, "LINK", caption, glyph, hint, ControlAlignment::None, nullptr, std::move(onClick));
}

void InstallFactoryHooks() {
  ToolkitHooksSlots().CreateControl.Set(
      [](tformlink* form, const ControlRequest& request) { return CreateControl(form, request); });
  ToolkitHooksSlots().MakeLink.Set([](tformlink* form, const std::string& glyph) -> tvirtualcontrol* {
    auto* link = NewControl<tvirtuallink>(form);
    // Empty glyph text leaves the new link without a glyph.
    if (link && !glyph.empty()) link->SetGlyph(glyph);
    return link;
  });
}
