// A form without a window for benchmarks whose controls come from the control factory: a
// shown root page of the given size that the form owns.
#pragma once

#include "toolkit/factory.h"
#include "toolkit/page.h"

class FactoryBenchForm : public tformlink {
 public:
  FactoryBenchForm(int32_t width, int32_t height) {
    InstallFactoryHooks();
    root_ = NewControl<tvirtualpage>(this);
    root_->SetHeld(false);
    root_->SetVisible(true);
    root_->SetBoundsNoRepaint(0, 0, width, height);
  }
  ~FactoryBenchForm() override { delete root_; }
  FactoryBenchForm(const FactoryBenchForm&) = delete;
  FactoryBenchForm& operator=(const FactoryBenchForm&) = delete;
  tvirtualcontrol* RootPage() const override { return root_; }
  tvirtualcontrol* AddControl(const ControlRequest& request) override { return CreateControl(this, request); }

 private:
  tvirtualcontrol* root_;
};
