// The factory kinds of the lists, drop lists and text controls: "BASELIST", "LIST", "LISTB",
// "DROPLIST", "FONTS", "FONTSIZE", "DROPLISTSTATIC", "EDIT", "PASSWORD", "TEXT", "TEXTWRAP".
// The factory's table of built-in kinds takes them in.
#pragma once

#include <map>
#include <string>

#include "toolkit/factory.h"

void AddListAndTextKinds(std::map<std::string, ControlKind>& kinds);
