// twec, the server's built-in HTML error pages, rendered in the current language: the server
// answers refused requests with the 403 page and failed authorisations with the 401 page;
// the rest are there for content handlers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/rootobject.h"

class twec : public trootobject {
 public:
  static constexpr int kPageCount = 18;
  static constexpr int kPage401 = 2;
  static constexpr int kPage403 = 3;

  void Create() override;
  // Renders every page again (after a scheme changed the language).
  void Rebuild();
  // code: the main code with an optional sub-code as a fourth digit (4031 is 403.1).
  static void RenderPage(int32_t code, const std::string& protocol, std::string& page,
                         const std::string& paragraph, const std::string& detail);
  // Pages 1..18; empty outside.
  const std::string& Page(int index) const;

 private:
  std::array<std::string, kPageCount> pages_;
};

inline ServiceSlot<twec> WecSlot;
inline twec* GetWec() { return GetSingleton(WecSlot); }
