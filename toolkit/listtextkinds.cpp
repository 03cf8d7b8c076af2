// The list and text kinds of the control factory.
#include "toolkit/listtextkinds.h"

#include "foundation/encoders.h"
#include "toolkit/droplist.h"
#include "toolkit/dropliststatic.h"
#include "toolkit/edit.h"
#include "toolkit/fontmap.h"
#include "toolkit/list.h"
#include "toolkit/multiline.h"
#include "toolkit/password.h"
#include "toolkit/wraptext.h"

namespace {

// Every kind here shows its caption in the header label only.
template <class T>
ControlKind Cleared(std::function<void(T*, FactoryCall&)> setUp = {}) {
  // setUp is captured by value into the factory function and runs only when NewControl returned a
  // control; a null result is passed on unchanged.
  return {[setUp](FactoryCall& call) -> tvirtualcontrol* {
            T* control = NewControl<T>(call.form);
            if (control && setUp) setUp(control, call);
            return control;
          },
          true, false};
}

// A list's items travel in the extra text packed into one line.
std::string Items(const FactoryCall& call) { return UnpackLineBreaks(call.request.extra); }

}  // namespace

void AddListAndTextKinds(std::map<std::string, ControlKind>& kinds) {
  kinds["BASELIST"] = Cleared<tvirtualbaselist>();
  kinds["LIST"] = Cleared<tvirtuallist>([](tvirtuallist* list, FactoryCall& call) {
    // rfind with position 0 tests for the "TABS:" prefix; extra text carrying it leaves the list
    // without items.
    if (call.request.extra.rfind("TABS:", 0) != 0) list->Items().SetText(Items(call));
  });
  kinds["LISTB"] = Cleared<tvirtuallist>([](tvirtuallist* list, FactoryCall& call) {
    // The unpacked extra text gives one item per line.
    list->Items().SetText(Items(call));
    // Tall enough for every row as painted.
    list->SetHeight(list->ItemCount() * list->LineHeight() + 2 * list->BorderWidth());
    // With fill 0 the placement run's Stretch leaves this list alone when it is the lowest child,
    // so the computed height holds; with 3 items, line height 16 and border 1 it is 3 * 16 + 2 =
    // 50.
    list->Placement().fill = 0;
  });
  kinds["DROPLIST"] = Cleared<tvirtualdroplist>(
      [](tvirtualdroplist* drop, FactoryCall& call) { drop->SetItemsText(Items(call)); });
  kinds["FONTS"] = Cleared<tvirtualdroplist>([](tvirtualdroplist* drop, FactoryCall&) {
    // When GetFonts returns null the drop list stays empty.
    if (tfonts* fonts = GetFonts()) drop->SetItemsText(fonts->GetNamesText());
  });
  kinds["FONTSIZE"] = Cleared<tvirtualdroplist>([](tvirtualdroplist* drop, FactoryCall&) {
    // A fixed list of point sizes, one per line.
    drop->SetItemsText("6\n7\n8\n9\n10\n11\n12\n14\n16\n18\n20\n22\n24\n26\n28\n36\n48\n72\n");
  });
  // Written out in full because its kind carries true as its second flag, unlike the Cleared
  // kinds.
  kinds["DROPLISTSTATIC"] = {[](FactoryCall& call) -> tvirtualcontrol* {
                               auto* drop = NewControl<tvirtualdropliststatic>(call.form);
                               if (drop) {
                                 drop->SetItemsText(Items(call));
                                 // A flowing control's topGap moves it down and adds to the height
                                 // it asks for, here by 2.
                                 drop->Placement().topGap = 2;
                               }
                               return drop;
                             },
                             true, true};
  kinds["EDIT"] = Cleared<tvirtualedit>();
  kinds["PASSWORD"] = Cleared<tvirtualpassword>();
  // TEXT and TEXTWRAP take the extra text as it stands, without unpacking line breaks as the lists
  // do.
  kinds["TEXT"] = Cleared<tvirtualtext>([](tvirtualtext* text, FactoryCall& call) { text->SetText(call.request.extra); });
  kinds["TEXTWRAP"] =
      Cleared<tvirtualtextwrap>([](tvirtualtextwrap* text, FactoryCall& call) { text->SetText(call.request.extra); });
}
