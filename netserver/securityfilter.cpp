// Request filters: the rule parser and the decision.
#include "netserver/securityfilter.h"

#include <algorithm>

#include "foundation/encoders.h"
#include "foundation/parseurl.h"
#include "foundation/storage.h"
#include "netserver/httpheader.h"
#include "netserver/netsession.h"
#include "platform/strings.h"
#include "platform/wildcard.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A dotted quad's bytes in memory order to its value in address order.
uint32_t Order(uint32_t address) {
  return ((address & 0xFF) << 24) | ((address & 0xFF00) << 8) | ((address >> 8) & 0xFF00) | (address >> 24);
}
std::string OrderToText(uint32_t order) { return IpToStr(Order(order)); }

bool AllDotted(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; });
}

bool ReadQuad(std::string_view text, uint32_t& order) {
  int parts = 0;
  size_t start = 0;
  for (;;) {
    const size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    if (part.empty() || part.size() > 10 || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts != 4) return false;
  uint32_t address = 0;
  if (!ParseIp(text, address)) return false;
  order = Order(address);
  return true;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The path as a file system resolves it: no empty, "." or ".." parts (".." never climbs above
// the root), and no dots or blanks closing a part, which such systems drop from a name
// ("a.mp3." and "a.mp3 " open "a.mp3"). A path that names a folder keeps its closing "/".
std::string NormalisedPath(std::string_view decoded) {
  std::vector<std::string_view> parts;
  bool folder = decoded.empty() || decoded.back() == '/';
  size_t start = 0;
  while (start <= decoded.size()) {
    const size_t slash = decoded.find('/', start);
    std::string_view part = decoded.substr(start, slash == decoded.npos ? decoded.npos : slash - start);
    start = slash == decoded.npos ? decoded.size() + 1 : slash + 1;
    const bool last = start > decoded.size();
    if (part == "." || part == "..") {
      if (part == ".." && !parts.empty()) parts.pop_back();
      if (last) folder = true;
      continue;
    }
    while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
    if (!part.empty()) parts.push_back(part);
  }
  std::string path;
  for (std::string_view part : parts) path.append("/").append(part);
  if (path.empty() || folder) path += '/';
  return path;
}

}  // namespace

void tsecurityfilter::Load(int32_t n) {
  tvirtualstorage* storage = GetStorage();
  if (!storage) return;
  SetMode(storage->GetInteger(n));
  Parse(storage->GetText(n + 1));
}

void tsecurityfilter::Clear() {
  normalised_.clear();
  addresses_.clear();
  agents_.clear();
  referrers_.clear();
}

void tsecurityfilter::Parse(std::string_view text) {
  Clear();
  try {
    size_t start = 0;
    while (start <= text.size()) {
      size_t lf = text.find('\n', start);
      std::string_view raw = text.substr(start, lf == text.npos ? text.npos : lf - start);
      start = lf == text.npos ? text.size() + 1 : lf + 1;
      while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
      if (raw.size() >= 2 && raw.substr(0, 2) == "//") {
        normalised_.append(raw).append("\r\n");
        continue;
      }
      std::string line;
      for (char c : raw)
        if (c != ' ' && c != '\t' && c != static_cast<char>(160)) line.push_back(c);
      if (line.empty()) continue;
      const size_t eq = line.find('=');
      std::string name = line.substr(0, eq);
      // A rule without "=" covers every path.
      std::string masks = eq == std::string::npos ? std::string("*") : line.substr(eq + 1);
      char type = 0;
      if (name.size() >= 2 && name[1] == ':') {
        type = Lower(name[0]);
        name.erase(0, 2);
        if (type != 'i' && type != 'u' && type != 'r') continue;
      } else {
        type = AllDotted(name) ? 'i' : 'u';
      }
      // The "=" stays even before empty masks (a rule that covers nothing): without it the
      // stored rule would read back as covering every path.
      const std::string tail = "=" + masks;
      if (type == 'i') {
        const size_t dash = name.find('-');
        uint32_t a = 0, b = 0;
        if (!ReadQuad(std::string_view(name).substr(0, dash), a)) continue;
        b = a;
        if (dash != std::string::npos && !ReadQuad(std::string_view(name).substr(dash + 1), b)) continue;
        if (b < a) std::swap(a, b);
        addresses_.push_back({a, b, masks});
        normalised_ += "i:" + OrderToText(a) + (a != b ? "-" + OrderToText(b) : std::string()) + tail + "\r\n";
      } else {
        (type == 'u' ? agents_ : referrers_).push_back({name, masks});
        normalised_ += std::string(1, type) + ":" + name + tail + "\r\n";
      }
    }
  } catch (...) {
  }
}

std::string tsecurityfilter::NormaliseText(std::string_view text) {
  tsecurityfilter f;
  f.Parse(text);
  return f.NormalisedText();
}

bool tsecurityfilter::MatchesMaskList(std::string_view text, std::string_view masks) {
  size_t start = 0;
  while (start <= masks.size()) {
    const size_t semi = masks.find(';', start);
    const std::string_view mask = masks.substr(start, semi == masks.npos ? masks.npos : semi - start);
    start = semi == masks.npos ? masks.size() + 1 : semi + 1;
    if (mask.empty()) continue;
    if (platform::WildcardMatch(text, mask, [](char c) { return c == '*'; }, [](char) { return false; },
                                [](char p, char t) { return Lower(p) == Lower(t); }))
      return true;
  }
  return false;
}

namespace {

// The request line's target in three: the site of an absolute target ("http://host"), the
// path resolved, and the query or fragment as they came.
bool ResolvedTarget(const std::string& header, std::string& site, std::string& path, std::string& rest) {
  std::string copy = header, version, protocol, target, method;
  if (!tnetsession::RequestLineParts(copy, static_cast<int32_t>(copy.size()), version, protocol, target, method, 'g') ||
      target.empty())
    return false;
  // An absolute target names its path after the site.
  std::string_view t = target;
  site.clear();
  if (const size_t scheme = t.find("://"); scheme != t.npos && scheme < t.find('/')) {
    const size_t slash = t.find('/', scheme + 3);
    site.assign(t.substr(0, slash));
    t = slash == t.npos ? std::string_view("/") : t.substr(slash);
  }
  const size_t cut = t.find_first_of("?#");
  const std::string decoded = PercentDecoded(t.substr(0, cut));
  // A NUL ends the name where a file system reads it, so what the mask saw is not what is
  // served: such a path cannot be matched.
  if (decoded.find('\0') != std::string::npos) return false;
  path = NormalisedPath(decoded);
  rest.assign(cut == t.npos ? std::string_view() : t.substr(cut));
  return true;
}

}  // namespace

bool tsecurityfilter::JudgedTarget(const std::string& header, std::string& target) {
  target.clear();
  std::string site, path, rest;
  if (!ResolvedTarget(header, site, path, rest)) return false;
  target = site;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // What would end the target, begin its query, or decode to something else.
    if (byte <= 0x20 || byte == 0x7F || c == '%' || c == '?' || c == '#') target += '%' + HexByte(byte);
    else target += c;
  }
  target += rest;
  return true;
}

bool tsecurityfilter::RequestPath(const std::string& header, std::string& path, std::string& folder) {
  path.clear();
  folder.clear();
  std::string site, rest;
  if (!ResolvedTarget(header, site, path, rest)) {
    path.clear();
    return false;
  }
  if (path.back() == '/') {
    if (path.size() > 1) folder = path.substr(0, path.size() - 1);
    path += "index.html";
  }
  return true;
}

const tsecurityfilter::AddressRule* tsecurityfilter::AddressRuleFor(uint32_t order) const {
  for (const AddressRule& r : addresses_)
    if (r.first <= order && order <= r.last) return &r;
  return nullptr;
}

const tsecurityfilter::NameRule* tsecurityfilter::NameRuleFor(const std::vector<NameRule>& rules,
                                                              std::string_view text) {
  for (const NameRule& r : rules)
    if (MatchesMaskList(text, r.name)) return &r;
  return nullptr;
}

bool tsecurityfilter::Allows(uint32_t address, const std::string& header) const {
  try {
    if (mode_ == kOff || RuleCount() == 0) return true;
    std::string value;
    uint32_t proxy = 0;
    if (httpheader::HeaderValue(header, "proxy-sourceip: ", value) && !ParseIp(value, proxy)) proxy = 0;
    std::string agent = "-", referrer = "-";
    if (httpheader::HeaderValue(header, "user-agent: ", value)) agent = value;
    if (httpheader::HeaderValue(header, "referer: ", value)) referrer = value;
    std::erase(agent, '*');
    std::erase(referrer, '*');
    std::string path, folder;
    // A request line that does not read cannot be matched, so a filter in force refuses it.
    if (!RequestPath(header, path, folder)) return false;
    // "/a.mp3/" is read as the folder's index, but a server may serve the file "a.mp3" for it:
    // a refusal covers the path as either.
    if (mode_ != kDisallow) folder.clear();
    auto covers = [&](const std::string* masks) {
      return masks && (MatchesMaskList(path, *masks) || (!folder.empty() && MatchesMaskList(folder, *masks)));
    };
    const AddressRule* client = AddressRuleFor(Order(address));
    const AddressRule* proxied = proxy != 0 ? AddressRuleFor(Order(proxy)) : nullptr;
    const NameRule* byAgent = NameRuleFor(agents_, agent);
    const NameRule* byReferrer = NameRuleFor(referrers_, referrer);
    const bool clientCovers = covers(client ? &client->masks : nullptr);
    const bool proxyCovers = covers(proxied ? &proxied->masks : nullptr);
    const bool agentCovers = covers(byAgent ? &byAgent->masks : nullptr);
    const bool referrerCovers = covers(byReferrer ? &byReferrer->masks : nullptr);
    if (mode_ == kDisallow) return !(clientCovers || (proxy != 0 && proxyCovers) || agentCovers || referrerCovers);
    if (mode_ == kAllow) {
      if (clientCovers) return proxy == 0 || proxyCovers;
      return agentCovers || referrerCovers;
    }
    return false;
  } catch (...) {
    return false;
  }
}
