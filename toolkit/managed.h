// tmanaged: a page bound to one setting and described by a text of "name: value" lines,
// from which the managed server page and the alert-sound page derive.
#pragma once

#include <memory>
#include <string_view>

#include "foundation/dynamicvars.h"
#include "toolkit/page.h"

class tmanaged : public tvirtualpage {
 public:
  ~tmanaged() override;
  using tvirtualpage::Create;
  // The page with border 0 and height 250 bound to the setting; an index below 0 is
  // reported and the page still built. A descriptor that does not start with a line feed
  // names its separator by its first character.
  virtual bool Create(tformlink* form, std::string_view descriptor, int32_t index);

  // nullptr once freed.
  tdynamictext* Descriptor() const { return descriptor_.get(); }
  void FreeDescriptor() { descriptor_.reset(); }

 private:
  std::unique_ptr<tdynamictext> descriptor_;
};
