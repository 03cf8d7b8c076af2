// Separator handling and the case-insensitive path resolver.
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/text.h"

namespace platform {
namespace {

bool ExistsNative(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name ignoring ASCII case; several candidates give the
// lowest in byte order so the answer does not depend on directory order.
bool FindEntryNoCase(const std::string& folder, const std::string& name, std::string& found) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  bool any = false;
  while (dirent* e = readdir(dir)) {
    std::string_view entry = e->d_name;
    if (!AsciiSameText(entry, name)) continue;
    if (!any || entry < found) found = std::string(entry);
    any = true;
  }
  closedir(dir);
  return any;
}

// A name the code page cannot hold ("\xd0\xb4.gif") has no program spelling; the file chooser
// hands it back in the system's own bytes, which a path component may therefore hold.
bool IsRawName(const std::string& part) {
  return std::any_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
         Cp1252ToUtf8(Utf8ToCp1252(part)) != part;
}

// The program path's components converted to the system's bytes and resolved: each component
// as converted, else as raw bytes when it is a raw name that exists so, else matched ignoring
// ASCII case (raw, then converted). Components past the first one that matches nothing stay as converted.
std::string ResolveNative(const std::string& path) {
  const std::string converted = Cp1252ToUtf8(path);
  if (path.empty() || ExistsNative(converted)) return converted;
  std::string result;
  size_t i = 0;
  if (path[0] == '/') {
    result = "/";
    i = 1;
  }
  bool resolving = true;
  while (i <= path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string::npos) end = path.size();
    const std::string raw = path.substr(i, end - i);
    const std::string part = Cp1252ToUtf8(raw);
    bool last = end == path.size();
    if (!part.empty()) {
      std::string candidate = result + part;
      if (resolving && !ExistsNative(candidate)) {
        std::string found;
        const bool rawName = IsRawName(raw);
        if (rawName && ExistsNative(result + raw)) {
          candidate = result + raw;
        } else if (rawName && FindEntryNoCase(result, raw, found)) {
          candidate = result + found;
        } else if (part != "." && part != ".." && FindEntryNoCase(result, part, found)) {
          candidate = result + found;
        } else {
          resolving = false;
        }
      }
      result = candidate;
    }
    if (!last) result += '/';
    i = end + 1;
  }
  return result;
}

// Back to a program path: each component in the code page, a name it cannot hold in its raw
// bytes.
std::string ProgramPathOf(const std::string& native) {
  std::string out;
  size_t i = 0;
  while (i <= native.size()) {
    size_t end = native.find('/', i);
    if (end == std::string::npos) end = native.size();
    const std::string part = native.substr(i, end - i);
    const std::string shown = Utf8ToCp1252(part);
    out += Cp1252ToUtf8(shown) == part ? shown : part;
    if (end == native.size()) break;
    out += '/';
    i = end + 1;
  }
  return out;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

std::string NormalizePath(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    path.remove_prefix(2);
  }
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string AddTrailingSeparator(std::string_view path) {
  std::string out(path);
  if (out.empty() || !IsPathSeparator(out.back())) out += kPathSeparator;
  return out;
}

std::string RemoveTrailingSeparator(std::string_view path) {
  if (path.size() > 1 && IsPathSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

static size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

std::string FileNamePart(std::string_view path) {
  size_t p = LastSeparator(path);
  return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string FolderPart(std::string_view path) {
  size_t p = LastSeparator(path);
  return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string ExtensionPart(std::string_view path) {
  std::string name = FileNamePart(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string JoinPath(std::string_view base, std::string_view rest) {
  while (!rest.empty() && IsPathSeparator(rest.front())) rest.remove_prefix(1);
  if (base.empty()) return std::string(rest);
  if (rest.empty()) return std::string(base);
  return AddTrailingSeparator(base) + std::string(rest);
}

std::string NativePath(std::string_view path) { return ResolveNative(NormalizePath(path)); }

std::string ResolvePath(std::string_view path) { return ProgramPathOf(NativePath(path)); }

}  // namespace platform
