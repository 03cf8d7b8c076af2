// Wildcard mask lists against names: the file-list matcher and the backtracking one that
// guards access, with the lists and the name taken from the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/general.h"
#include "foundation/masks.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzinput::Input in(data, size);
  const uint8_t flags = in.Byte();
  const std::string_view include = in.Piece();
  const std::string_view exclude = in.Piece();
  const std::string_view name = in.Rest();

  tdualmask masks;
  masks.SetPathMode(flags & 1);
  masks.SetMasks(include, exclude);
  masks.Matches(name);

  const std::string tokens = TMasks::Tokenise(include);
  const bool plain = TMasks::MatchTokens(name, tokens);
  // Whatever the first-occurrence reading accepts, trying every reading accepts too. Two
  // readings of the file lists differ on purpose: a mask without tokens (nothing but line
  // breaks) is "everything", and "?" is not checked against the name.
  const bool hasTokens = include.find_first_not_of("\r\n") != std::string_view::npos;
  if (plain && hasTokens && include.find('?') == std::string_view::npos &&
      !TMasks::MatchTokensBacktracking(name, tokens))
    std::abort();
  tgeneral::MatchesAccessMaskList(name, include);
  return 0;
}
