// The key-stream byte cipher and the string scrambler that keep stored texts unreadable to the
// eye (language files, scrambled settings, built-in hidden texts). This is obfuscation with
// built-in keys, not protection: anyone holding the program can reverse it.
#pragma once

#include <string>
#include <string_view>

// The built-in keys. Every settings file, language file and hidden text this program writes is
// readable only with exactly these values: never change them once a file has been written.
namespace scramblekeys {
// Used by tgeneral::KeyStreamCipher when it is handed an empty key (10 letters and digits).
inline constexpr std::string_view kDefaultCipherKey = "Vq7Rk2Xm9T";
// Enciphers the text key inside every scrambled text (97 letters, digits and marks).
inline constexpr std::string_view kMasterKey =
    "h7#Kq2!vNw9(Lp4)Zr8&Tx3*Bm6+Yc1=Gs5@Dj0%Fu7~Ha2^Qe9-Wk4_Io3[Sn8]Pv1{Ec6}Ry5<Ul2>Mt0?Ob7;Ai4,Xg9.C";
// Text keys are drawn from the first 50 characters of this alphabet (53 in all).
inline constexpr std::string_view kKeyAlphabet =
    "aB3cD5eF7gH9iJ2kL4mN6oP8qR1sT0uV#wX$yZ%AbCdEfGhIjKl!@";
}  // namespace scramblekeys

// Cipher modes: 0 adds the key, 1 subtracts it; 2 adds and 3 subtracts while keeping bytes of
// 14 and above away from the control codes 0..13.
enum : int { kCipherAdd = 0, kCipherSubtract = 1, kCipherAddSafe = 2, kCipherSubtractSafe = 3 };

// Combines each data byte with the key byte at the same position, the key repeating. An empty
// key or an unknown mode leaves result unchanged.
void KeyStreamCipher(std::string_view data, std::string_view key, int mode, std::string& result);

// A fresh text key of 10 to 50 characters of the key alphabet.
void RandomTextKey(std::string& key);

// direction 1 scrambles, 0 unscrambles. Variant 0 (hidden texts, web addresses) uses modes 2/3
// and doubles every "'"; variant 1 (scrambled settings) uses modes 0/1.
void ScrambleTextCore(std::string_view text, int direction, int variant, std::string& result);
void ScrambleText(std::string_view text, int direction, std::string& result);
