// tvirtualpage, the plain container: the root of every host window and the base of the
// other pages. It frees its children with itself and hands out its tab control on demand.
#pragma once

#include "toolkit/control.h"

class tvirtualpage : public tvirtualcontrol {
 public:
  tvirtualpage();
  ~tvirtualpage() override;

  // The page that receives added children: the page itself here.
  virtual tvirtualcontrol* ContentPage() { return this; }
  // The page's tab control, made and attached as a row of the content page on first use;
  // nullptr while no tab control can be made.
  tvirtualcontrol* EnsureTabs();

 private:
  tvirtualcontrol* tabs_ = nullptr;
};
