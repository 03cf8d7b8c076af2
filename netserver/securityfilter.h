// tsecurityfilter, one request filter: a mode (off, disallow, allow) and rules, one a line,
// "type:name=mask1;mask2;" naming a client address or range (i), a user-agent mask (u) or a
// referrer mask (r), and the path masks the rule covers. The parser also rewrites what the
// user typed into the one normalised form that is stored and shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class tsecurityfilter {
 public:
  enum Mode : uint8_t { kOff = 0, kDisallow = 1, kAllow = 2 };

  // Settings n (the mode, 0..2) and n + 1 (the rules).
  void Load(int32_t settingIndex);
  void Parse(std::string_view text);
  void Clear();
  void SetMode(int32_t mode) { mode_ = static_cast<uint8_t>(mode < 0 ? 0 : mode > 2 ? 2 : mode); }
  uint8_t GetMode() const { return mode_; }
  const std::string& NormalisedText() const { return normalised_; }
  int32_t RuleCount() const {
    return static_cast<int32_t>(addresses_.size() + agents_.size() + referrers_.size());
  }
  bool Allows(uint32_t address, const std::string& header) const;

  // The path a request is matched by: decoded, without query or fragment, resolved as a file
  // system reads it ("//", "." and "..", dots and blanks closing a name), "index.html" after a
  // closing "/"; folder is then the folder's own path ("" for the root). False when the
  // request line does not read or the path holds a NUL.
  static bool RequestPath(const std::string& header, std::string& path, std::string& folder);
  // The request line's target as a filter judges it: the resolved path (a folder without its
  // "index.html"), percent-encoded where it would not read back as that path, behind the site
  // of an absolute target and before the query as it came. False as for RequestPath.
  static bool JudgedTarget(const std::string& header, std::string& target);
  // On and with rules: the filter judges every request.
  bool InForce() const { return mode_ != kOff && RuleCount() > 0; }
  // Masks guard access here, so a "*" tries every placement.
  static bool MatchesMaskList(std::string_view text, std::string_view masks);
  static std::string NormaliseText(std::string_view text);

 private:
  struct AddressRule {
    uint32_t first = 0, last = 0;  // in address order (first part highest)
    std::string masks;
  };
  struct NameRule {
    std::string name, masks;
  };
  const AddressRule* AddressRuleFor(uint32_t order) const;
  static const NameRule* NameRuleFor(const std::vector<NameRule>& rules, std::string_view text);

  uint8_t mode_ = kOff;
  std::string normalised_;
  std::vector<AddressRule> addresses_;
  std::vector<NameRule> agents_, referrers_;
};
