// A stand-in for a control kind for the length of a test: the kind's own entry (or none) is
// back afterwards, so other tests in the process see the real registry.
#pragma once

#include <optional>
#include <string>

#include "toolkit/factory.h"

class ScopedControlKind {
 public:
  ScopedControlKind(std::string kind, ControlKind entry) : kind_(std::move(kind)) {
    if (const ControlKind* old = FindControlKind(kind_)) saved_ = *old;
    RegisterControlKind(kind_, std::move(entry));
  }
  ~ScopedControlKind() {
    if (saved_) RegisterControlKind(kind_, *saved_);
    else UnregisterControlKind(kind_);
  }
  ScopedControlKind(const ScopedControlKind&) = delete;
  ScopedControlKind& operator=(const ScopedControlKind&) = delete;

 private:
  std::string kind_;
  std::optional<ControlKind> saved_;
};

// A kind that builds a plain control of the class T.
template <class T>
ControlKind StandInKind(bool clearsCaption = false) {
  return {[](FactoryCall& call) -> tvirtualcontrol* { return NewControl<T>(call.form); }, clearsCaption, false};
}
