// tmimes, file extensions to MIME types for the Content-Type of replies: a built-in table, over
// which the server settings can load the user's own lines.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/dynamicvars.h"
#include "foundation/rootobject.h"

class tmimes : public trootobject {
 public:
  void Create() override;
  // Empties the table and loads the built-in one.
  void Reset();
  void Clear();
  // Lines "extension=type"; each sets its entry (a name compared without case).
  void Load(std::string_view text);
  // The built-in table: 89 lines joined by CR LF.
  static std::string DefaultText();
  // The type for an extension; a text holding exactly one slash is a type already. Unknown
  // extensions take the "<notfound>" entry; an empty answer falls back to the default type,
  // then to "text/html".
  void MimeTypeOf(std::string_view extension, std::string_view defaultType, std::string& type);

 private:
  std::unique_ptr<tdynamicvars> table_ = std::make_unique<tdynamicvars>();
};

inline ServiceSlot<tmimes> MimesSlot;
inline tmimes* GetMimes() { return GetSingleton(MimesSlot); }
