// The pop-up list.
#include "toolkit/poplist.h"

#include "platform/loop.h"
#include "platform/nothrow.h"
#include "toolkit/hooks.h"
#include "toolkit/list.h"
#include "toolkit/popmenu.h"
#include "translation/multilingual.h"

// The close link's click goes through HandleListEvent, which sends it to ItemChosen. If the
// factory's list control is not a tvirtuallist, list_ stays nullptr and PlaceAndShow refuses to
// run.
tpoplist::tpoplist(tvirtualform* owner) : tpop(owner) {
  if (tvirtualcontrol* root = RootPage()) root->SetBorderWidth(0);
  ControlRequest title;
  title.kind = "titlesmall";
  title.alignment = ControlAlignment::Row;
  title_ = AddControl(title);
  if (title_)
    closeLink_ = title_->AddLinkRight(TranslateTitle("close"), "", [this](tvirtualcontrol* s) { HandleListEvent(s); },
                                      RecordHelpText("Close list"));
  ControlRequest list;
  list.kind = "list";
  list.alignment = ControlAlignment::Row;
  list_ = dynamic_cast<tvirtuallist*>(AddControl(list));
}

void tpoplist::SetItemGlyph(const std::string& pictureText) {
  if (list_) list_->SetItemGlyph(pictureText);
}

bool tpoplist::PlaceAndShow(tvirtualform* owner, int32_t x, int32_t y, int32_t anchorHeight, int32_t width,
                            int32_t /*height*/) {
  if (!CanShow() || !list_) return false;
  ListEvents& events = list_->ListEventSlots();
  // The handlers are cleared first, so that loading items and moving the cursor below neither
  // record a selection nor call OnSelect.
  events.OnIndexChange = nullptr;
  events.OnActivate = nullptr;
  // The title shows only when there is title text and a title control. A titled list gets a root
  // border of 3, an untitled one none.
  const bool titled = !titleText.empty() && title_;
  if (title_) {
    title_->SetVisible(titled);
    if (titled) title_->SetCaption(titleText);
  }
  tvirtualcontrol* root = RootPage();
  if (root) root->SetBorderWidth(titled ? 3 : 0);
  if (closeLink_) closeLink_->SetVisible(titled && closeLinkAllowed);

  list_->Items().SetText(itemsText);
  const int32_t count = list_->ItemCount();
  // The cursor goes to the row matching currentText, or else to savedIndex. With "red, green,
  // blue" and "green", it lands on 1, and with a row limit of 10 the top row is clamp(1 - 5 + 1,
  // 0, 2) = 0.
  int32_t cursor = list_->IndexOfText(currentText);
  if (cursor < 0) cursor = savedIndex;
  list_->SetItemIndex(cursor);
  list_->SetTopIndex(PopListTopRow(cursor, rowLimit, count));
  list_->Look().numbered = numbered;
  list_->SetTabs(tabSpec, false);  // scaled once, where the owner read them

  const int32_t height = PopListHeight(titled ? title_->Height() : 0, list_->BorderWidth(),
                                       root ? root->BorderWidth() : 0, rowLimit, count, list_->LineHeight());
  SetFocusControl(list_);
  events.OnIndexChange = [this](tvirtualbaselist* s) { HandleListEvent(s); };
  // While the close link shows, activating a row does not end the run; only the close link or
  // Escape does. Cursor moves still report through OnSelect.
  if (!titled || !closeLinkAllowed) events.OnActivate = [this](tvirtualbaselist* s) { ItemChosen(s); };
  const bool accepted = tpop::PlaceAndShow(owner, x, y, anchorHeight, width, height);
  // After an accepted run, the row under the cursor is copied into currentText and savedIndex.
  if (accepted && list_->ItemIndex() >= 0) RecordSelection();
  return accepted;
}

void tpoplist::RecordSelection() {
  const int32_t cursor = list_ ? list_->ItemIndex() : -1;
  // With no list or no row under the cursor, savedIndex and currentText keep their old values.
  if (cursor < 0) return;
  list_->GetItemText(cursor, currentText);
  savedIndex = cursor;
}

void tpoplist::HandleListEvent(tvirtualcontrol* sender) {
  if (sender && sender == closeLink_) {
    ItemChosen(sender);
    return;
  }
  if (sender && sender == list_) {
    RecordSelection();
    if (OnSelect) platform::NoThrow([&] { OnSelect(list_); });
  }
}

// This replaces tpop::ItemChosen: it closes the run as accepted and pumps, without calling
// OnItemChosen.
void tpoplist::ItemChosen(tvirtualcontrol* /*control*/) { CloseModalAndPump(ModalOk); }

bool RunPopupListFor(tvirtualcontrol* owner, PopupListRequest& request) {
  auto* form = owner ? dynamic_cast<tvirtualform*>(owner->Form()) : nullptr;
  tpoplist pop(form);
  pop.itemsText = request.itemsText;
  pop.currentText = request.currentText;
  pop.savedIndex = request.savedIndex;
  pop.rowLimit = request.rowLimit;
  pop.numbered = request.numbered;
  pop.tabSpec = request.tabs;
  pop.titleText = request.title;
  if (!request.itemGlyph.empty()) pop.SetItemGlyph(request.itemGlyph);
  // OnSelect runs after RecordSelection, so onSelect receives the index of the row just moved to.
  if (request.onSelect) pop.OnSelect = [&](tvirtualcontrol*) { request.onSelect(pop.savedIndex); };
  const platform::Point at = owner ? owner->ScreenPosition() : platform::Point{};
  const int32_t h = owner ? owner->Height() : 0;
  // Without an owner there is no form, and the list opens at the origin, 100 wide.
  const int32_t w = owner ? owner->Width() : 100;
  // The list opens just below the owner, with the owner's height as the anchor so that
  // PopupPlacement can flip it above. The cancel hook captures the local pop, so it is cleared as
  // soon as the run ends.
  request.cancel = [&pop] { pop.CloseModal(ModalCancel); };
  const bool chosen = pop.PlaceAndShow(form, at.x, at.y + h, h, w, 0);
  request.cancel = nullptr;
  request.chosenIndex = chosen ? pop.savedIndex : -1;
  return chosen;
}

void InstallPopupHooks() {
  ToolkitHooks& h = ToolkitHooksSlots();
  h.RunEditMenu.Set([](tvirtualcontrol* owner, uint16_t enabled) { return RunEditMenuFor(owner, enabled); });
  h.RunPopupList.Set([](tvirtualcontrol* owner, PopupListRequest& r) { return RunPopupListFor(owner, r); });
}
