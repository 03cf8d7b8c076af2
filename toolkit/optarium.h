// The groups and the page the factory builds whole: the two colour groups ("COLORS"), the
// cursor group ("CURSORS") and the program's settings page ("OPTARIUM") with its schemes and
// information tabs. Each builds into the call's parent and returns the control the factory
// hands back; nullptr when nothing could be built.
#pragma once

#include "toolkit/factory.h"

tvirtualcontrol* BuildColourGroups(FactoryCall& call);
tvirtualcontrol* BuildCursorGroup(FactoryCall& call);
tvirtualcontrol* BuildOptarium(FactoryCall& call);
