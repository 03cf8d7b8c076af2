// The page kinds of the settings and information pages.
#include "app/pagekinds.h"

#include "app/contacts.h"
#include "app/filelist.h"
#include "app/schemespage.h"
#include "app/viewers.h"
#include "toolkit/factory.h"

namespace {

template <class T>
ControlKind FormOnly() {
  return {[](FactoryCall& call) -> tvirtualcontrol* { return NewControl<T>(call.form); }, true, false};
}

}  // namespace

void AddSchemePageKinds() {
  RegisterControlKind("SCHEMES", FormOnly<tvirtualschemes>());
  RegisterControlKind("VIEWERTEXT", FormOnly<tvirtualviewertext>());
  RegisterControlKind("VIEWERHELP", FormOnly<tvirtualviewerhelp>());
  // The factory's caption titles the file list's links and its extra text is the rows' glyph.
  RegisterControlKind("FILELIST", {[](FactoryCall& call) -> tvirtualcontrol* {
                                     auto* files = NewControl<tvirtualfilelist>(call.form, call.request.caption, "");
                                     if (files) files->SetItemGlyph(call.request.extra);
                                     return files;
                                   },
                                   false, true});
  RegisterControlKind("CONTACTS", {[](FactoryCall& call) -> tvirtualcontrol* {
                                     return NewControl<tvirtualcontacts>(call.form, call.request.caption);
                                   },
                                   false, true});
}
