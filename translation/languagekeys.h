// The built-in keys of the two language files (language.ll2 and language.llf). The master keys
// encipher each file's own keys A and B; A and B are the defaults a fresh language carries.
// Every language file this program family writes is readable only with exactly these values:
// never change them once a file has been written. This is obfuscation, not protection.
#pragma once

#include <string_view>

namespace languagekeys {
inline constexpr std::string_view kMasterKey1 = "rSU!5FTnbAVA-o9Rzy=2I6tN^H5IK5*u@=q%Q+n0G7g";
inline constexpr std::string_view kMasterKey2 =
    "77_k1m+H^aPa5-_Z8wA0+KixZc3D@-O&=H3uq%RRW69!kW35AG5-MU^3QIczCW^Ce1ABy*P=5bSgfR-y~-GwW";
inline constexpr std::string_view kDefaultKeyA =
    "SKi5gyzpoUqywB5aKI_B3hZoZrUd?==MYW*%N*5?%4W@%rsDhr5WvW";
inline constexpr std::string_view kDefaultKeyB = "7b!WqAqsMXPLBpalm02OE=eqKQ3iwPA7BZ6I0K9ncW4EvBgcl39";

static_assert(kMasterKey1.size() == 43 && kMasterKey2.size() == 85);
static_assert(kDefaultKeyA.size() == 54 && kDefaultKeyB.size() == 51);
}  // namespace languagekeys
