// tpg (GetPg()): the program object, which ties the program to the desktop: the instance lock,
// the start-up phases, minimising and restoring, the tray icon, staying on top, the realtime-help
// line and the pending alerts.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/rootobject.h"
#include "platform/geometry.h"

class tpg : public trootobject {
 public:
  ~tpg() override;
  void Create() override;

  void SetHelpText(const std::string& text);
  void SetModal(bool entering);
  // The main window's size as the start-up left it.
  platform::Size StartSize() const { return startSize_; }

 private:
  platform::Size startSize_{};
};

inline ServiceSlot<tpg> PgSlot;
inline tpg* GetPg() { return GetSingleton(PgSlot); }

// The dialog that copies the support folders between a standalone copy and the installed data
// folders; does nothing unless the program runs standalone.
void SynchroniseSupportFolders();
