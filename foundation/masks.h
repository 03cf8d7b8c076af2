// Wildcard mask lists: TMasks compiles a ";"-separated list such as "*.gif;*.jpg" once into
// token strings and matches names against it; tdualmask pairs an include and an exclude list.
//
// Matching never backtracks: a literal after "*" is taken at its first occurrence, so "*.txt"
// does not match "a.txt.txt". File lists and the picture browser rely on that. Code that
// guards access must not use this matcher; MatchTokensBacktracking (and
// tgeneral::MatchesAccessMaskList) try every occurrence.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TMasks {
 public:
  static constexpr int kMaxEntries = 500;

  TMasks() = default;
  virtual ~TMasks() = default;

  // Outside path mode a list is cut after its last "\" or "/" ("c:\data\*.txt" keeps
  // "*.txt"); in path mode masks stay whole and their separator counts take part.
  bool PathMode() const { return pathMode_; }
  void SetPathMode(bool on) { pathMode_ = on; }

  // Glued around every mask before it is tokenised; they take effect at the next compile.
  void SetPrefix(std::string text) { prefix_ = std::move(text); }
  void SetSuffix(std::string text) { suffix_ = std::move(text); }

  void SetMasks(std::string_view list);
  const std::string& GetMasks() const { return primary_; }
  void SetDefaultMasks(std::string_view list);
  const std::string& GetDefaultMasks() const { return fallback_; }
  const std::string& GetAlwaysMasks() const { return always_; }

  bool Matches(std::string_view name) const;

  // Fired after every recompilation.
  std::function<void()> OnChange;

  // One compiled mask: its tokens joined with CR LF.
  static bool MatchTokens(std::string_view name, std::string_view tokens);
  // The same tokens, but a literal after "*" may be taken at any later occurrence and "?"
  // stands for exactly one character: a name matches when some reading of the mask covers
  // it whole.
  static bool MatchTokensBacktracking(std::string_view name, std::string_view tokens);
  static bool IsMatchAll(std::string_view mask);
  // The token string of one mask (upper-cased, "*" and "?" on lines of their own).
  static std::string Tokenise(std::string_view mask);

  int EntryCount() const { return static_cast<int>(entries_.size()); }
  bool MatchAll() const { return matchAll_; }

 private:
  struct Entry {
    std::string tokens;
    std::vector<std::string> list;  // the tokens split once, so matching does not re-parse
    int16_t separators = 0;
    bool endsWithSeparator = false;
  };

  std::string Normalise(std::string_view list) const;
  void Compile();

  bool pathMode_ = false;
  std::string always_;
  std::string fallback_ = "*";
  std::string primary_;
  std::vector<Entry> entries_;
  bool matchAll_ = false;
  std::string prefix_;
  std::string suffix_;
};

// An include list and an exclude list: a name passes when it matches the include masks (or
// there are none) and does not match the exclude masks.
class tdualmask {
 public:
  tdualmask() = default;
  virtual ~tdualmask() = default;

  // An empty list removes that side; otherwise that side is (re)loaded with the list and no
  // fallback masks.
  virtual void SetMasks(std::string_view include, std::string_view exclude);
  virtual bool Matches(std::string_view name) const;

  void SetPrefix(std::string text) { prefix_ = std::move(text); }
  void SetSuffix(std::string text) { suffix_ = std::move(text); }
  void SetPathMode(bool on) { pathMode_ = on; }

  const TMasks* Include() const { return include_.get(); }
  const TMasks* Exclude() const { return exclude_.get(); }

 private:
  void LoadSide(std::unique_ptr<TMasks>& side, std::string_view list);

  std::unique_ptr<TMasks> include_;
  std::unique_ptr<TMasks> exclude_;
  std::string prefix_;
  std::string suffix_;
  bool pathMode_ = false;
};

// A new mask pair loaded with the two lists; nullptr only when it could not be made.
std::unique_ptr<tdualmask> CreateDualMask(std::string_view include, std::string_view exclude);
