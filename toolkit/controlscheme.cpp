// The applied scheme's values (the default scheme's until it is applied).
#include "toolkit/controlscheme.h"

#include "toolkit/scheme.h"

int32_t ControlLineFontHeight() { return Appearance().lineFontHeight; }
double ControlFontScale() { return Appearance().fontScale; }
bool ControlRoundedOption() { return Appearance().rounded; }
bool ControlCompactOption() { return Appearance().compact; }
int32_t ControlPageScrollBarSize() { return Appearance().pageScrollBarSize; }
