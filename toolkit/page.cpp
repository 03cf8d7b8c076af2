// The plain page.
#include "toolkit/page.h"

#include "toolkit/hooks.h"

tvirtualpage::tvirtualpage() {
  SetInteractionFlags(0);
  SetCursorKind(0);
}

tvirtualpage::~tvirtualpage() {
  Detach();
  FreeChildren();
}

tvirtualcontrol* tvirtualpage::EnsureTabs() {
  tvirtualcontrol* content = ContentPage();
  if (!content) return nullptr;
  // The tabs may have been freed with the content page's children since.
  if (tabs_ && content->HasChild(tabs_)) return tabs_;
  tabs_ = ToolkitHooksSlots().MakeTabs(Form());
  if (!tabs_) return nullptr;
  tabs_->AttachAsRow(content);
  ToolkitHooksSlots().InitTabs(tabs_);
  return tabs_;
}
