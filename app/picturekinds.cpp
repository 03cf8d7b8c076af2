// Registers the picture browser's and the setting controls' kinds with the factory.
#include "app/picturekinds.h"

#include "app/animationviewer.h"
#include "app/pathfile.h"
#include "app/tile.h"
#include "toolkit/factory.h"

void AddPictureBrowserKinds() {
  // The caption of the browser and the tile titles their link row, not the page itself.
  RegisterControlKind("ANIMATIONVIEWER", {[](FactoryCall& call) -> tvirtualcontrol* {
                                            return NewControl<tvirtualanimationviewer>(call.form, call.request.caption);
                                          },
                                          true, false});
  RegisterControlKind("TILE", {[](FactoryCall& call) -> tvirtualcontrol* {
                                 return NewControl<tvirtualtile>(call.form, call.request.caption);
                               },
                               true, false});
  // Their caption is the bold header above them; the button shows the value.
  RegisterControlKind("PATH", {[](FactoryCall& call) -> tvirtualcontrol* { return NewControl<tvirtualpath>(call.form); },
                               true, false});
  RegisterControlKind("FILE", {[](FactoryCall& call) -> tvirtualcontrol* {
                                 auto* file = NewControl<tvirtualfile>(call.form);
                                 if (file) file->Filter = call.request.extra;
                                 return file;
                               },
                               true, false});
}
