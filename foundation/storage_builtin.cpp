// The built-in settings every store defines before the settings file is read: colours of the
// standard and the title colour sets, sizes, options, fonts, paths and cursor files.
#include <string>

#include "foundation/datafolders.h"
#include "foundation/storage.h"

const char kAgentText[] = "Vorantis/2.00.655 (+https://www.kestrum.example/vorantis/)";

namespace {

enum class Rule { None, Range, Font };

struct BuiltinSetting {
  int32_t index;
  uint8_t type;
  const char* defaultText;  // nullptr: computed at definition time
  Rule rule;
  int32_t minimum;
  int32_t maximum;
  bool appearance;
};

constexpr int32_t kMaxInt = 2147483647;
constexpr uint8_t I = SettingInteger;
constexpr uint8_t B = SettingBoolean;
constexpr uint8_t T = SettingText;

constexpr BuiltinSetting kBuiltins[] = {
    // The standard colour set.
    {0, I, "14610671", Rule::None, 0, 0, true},    // background
    {1, I, "4166294", Rule::None, 0, 0, true},     // border
    {2, I, "16753502", Rule::None, 0, 0, true},    // highlight
    {3, I, "0", Rule::None, 0, 0, true},           // font
    {4, I, "16777215", Rule::None, 0, 0, true},    // font highlight
    {6, I, "20", Rule::Range, 8, 128, true},       // scroll bar size of pages
    {7, I, "1", Rule::Range, 0, 1, true},          // borders on controls
    {9, I, "80", Rule::Range, 1, 65535, false},
    {10, I, "1024000", Rule::Range, 256, 20480000, false},
    {11, I, "16768452", Rule::None, 0, 0, true},   // hover
    {12, I, "14610671", Rule::None, 0, 0, true},   // disabled
    {13, I, "8421504", Rule::None, 0, 0, true},    // disabled border
    {14, I, "12632256", Rule::None, 0, 0, true},   // disabled font
    {15, I, "16", Rule::Range, 8, 128, true},      // scroll bar size of lists and text boxes
    {16, I, "8", Rule::Range, 6, 72, true},        // interface font size
    {89, I, "3", Rule::Range, 0, kMaxInt, true},   // scheme version
    {90, B, "1", Rule::None, 0, 0, true},          // rounded corners
    {91, B, "0", Rule::None, 0, 0, true},
    {92, B, "0", Rule::None, 0, 0, true},
    {93, B, "0", Rule::None, 0, 0, true},
    {94, B, "0", Rule::None, 0, 0, true},
    {95, B, "0", Rule::None, 0, 0, false},         // automatic start
    {96, B, "0", Rule::None, 0, 0, false},         // notification area icon
    {97, B, "0", Rule::None, 0, 0, false},         // stays on top
    {98, B, "0", Rule::None, 0, 0, false},         // start minimised
    {99, B, "1", Rule::None, 0, 0, false},         // splash window
    {100, B, "1", Rule::None, 0, 0, false},
    {101, B, "0", Rule::None, 0, 0, false},
    {102, B, "0", Rule::None, 0, 0, false},
    {103, B, "0", Rule::None, 0, 0, false},
    {104, B, "0", Rule::None, 0, 0, false},
    {105, B, "0", Rule::None, 0, 0, false},
    {106, B, "1", Rule::None, 0, 0, false},
    {107, B, "0", Rule::None, 0, 0, false},        // alert option
    {108, B, "0", Rule::None, 0, 0, false},        // alert option
    {109, B, "1", Rule::None, 0, 0, true},         // shaded title display
    {110, B, "0", Rule::None, 0, 0, false},
    {111, B, "0", Rule::None, 0, 0, false},
    {112, B, "1", Rule::None, 0, 0, false},        // clone name in the title
    {113, B, "1", Rule::None, 0, 0, false},        // soft-closing dialogs
    {114, B, "0", Rule::None, 0, 0, true},         // compact main tabs
    {115, B, "0", Rule::None, 0, 0, true},         // off-screen painting
    {116, B, "1", Rule::None, 0, 0, true},         // animated program icon
    {117, B, "1", Rule::None, 0, 0, true},         // windows kept on screen
    {118, B, "1", Rule::None, 0, 0, true},         // fast resize and move
    {119, B, "0", Rule::None, 0, 0, true},         // balanced resizing
    {120, B, "1", Rule::None, 0, 0, true},         // realtime help bar
    {130, T, kDefaultFontName, Rule::Font, 0, 0, true},  // interface font
    {131, T, nullptr, Rule::None, 0, 0, false},    // temporary folder
    {132, T, kAgentText, Rule::None, 0, 0, false},
    {133, T, "", Rule::None, 0, 0, false},
    {134, T, "", Rule::None, 0, 0, false},
    {135, T, "", Rule::None, 0, 0, false},
    {136, T, "", Rule::None, 0, 0, false},
    {137, T, "", Rule::None, 0, 0, false},
    {138, T, "", Rule::None, 0, 0, false},         // custom translation
    // The title colour set.
    {200, I, "16739840", Rule::None, 0, 0, true},  // background
    {201, I, "16739840", Rule::None, 0, 0, true},  // border
    {202, I, "16753502", Rule::None, 0, 0, true},  // highlight
    {203, I, "16775167", Rule::None, 0, 0, true},  // font
    {204, I, "14544878", Rule::None, 0, 0, true},  // font highlight
    {205, I, "22", Rule::Range, 4, kMaxInt, false},
    {211, I, "12632256", Rule::None, 0, 0, true},  // hover
    {212, I, "8421504", Rule::None, 0, 0, true},   // disabled
    {213, I, "8421504", Rule::None, 0, 0, true},   // disabled border
    {214, I, "12632256", Rule::None, 0, 0, true},  // disabled font
    {291, B, "1", Rule::None, 0, 0, true},
    {292, B, "0", Rule::None, 0, 0, true},
    {293, B, "0", Rule::None, 0, 0, true},
    {294, B, "0", Rule::None, 0, 0, true},
    {330, T, kDefaultFontName, Rule::Font, 0, 0, true},  // title font
    // Cursor files by cursor kind: arrow, hand, text, busy, sizing.
    {400, T, "", Rule::None, 0, 0, true},
    {401, T, "", Rule::None, 0, 0, true},
    {402, T, "", Rule::None, 0, 0, true},
    {403, T, "", Rule::None, 0, 0, true},
    {404, T, "", Rule::None, 0, 0, true},
};

static_assert(std::size(kBuiltins) == 76);

}  // namespace

void tvirtualstorage::DefineBuiltins() {
  for (const BuiltinSetting& b : kBuiltins) {
    std::string constraint;
    if (b.rule == Rule::Range) constraint = MakeIntRangeConstraint(b.minimum, b.maximum);
    if (b.rule == Rule::Font) constraint = FontNameConstraint();
    const std::string defaultText =
        b.defaultText ? std::string(b.defaultText) : GetDataFolder("System\\Critical\\Temp\\");
    if (b.appearance) DefineAppearance(b.index, b.type, true, constraint, defaultText);
    else DefineWithDefault(b.index, b.type, constraint, defaultText);
  }
  FoundationHooksSlots().DefineProgramSettings(*this);
}
