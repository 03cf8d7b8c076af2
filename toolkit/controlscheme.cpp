// Until the scheme is applied, the values of the default scheme.
#include "toolkit/controlscheme.h"

int32_t ControlLineFontHeight() { return 13; }
double ControlFontScale() { return 1.0; }
bool ControlRoundedOption() { return false; }
bool ControlCompactOption() { return false; }
int32_t ControlPageScrollBarSize() { return 16; }
