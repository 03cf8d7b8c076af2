// Path text inside the program: "/" separates, "\" from stored names and literals is taken as
// a separator too, and a leading drive letter ("C:") is dropped. Paths are program text
// (Windows-1252); the routines that touch the disk convert to UTF-8 at the system call.
#pragma once

#include <string>
#include <string_view>

namespace platform {

constexpr char kPathSeparator = '/';

// "/" or "\".
bool IsPathSeparator(char c);

// "\" becomes "/", and a leading drive letter with its colon is dropped ("C:\a" -> "/a").
std::string NormalizePath(std::string_view path);

// Appends "/" unless the path already ends with a separator; an empty path becomes "/".
std::string AddTrailingSeparator(std::string_view path);
// Drops one trailing separator, except from the root "/".
std::string RemoveTrailingSeparator(std::string_view path);

// The text after the last separator (the whole path when there is none).
std::string FileNamePart(std::string_view path);
// The text up to and including the last separator; empty when there is none.
std::string FolderPart(std::string_view path);
// The text after the last "." of the file-name part, without the dot; empty when none.
std::string ExtensionPart(std::string_view path);

// base + "/" + rest with exactly one separator between them; rest's leading separators are
// dropped, so rest always lands inside base. Either side may be empty.
std::string JoinPath(std::string_view base, std::string_view rest);

// The path as it exists on disk. A path that exists as spelled comes back normalized and
// otherwise unchanged; else each component that does not exist is matched against the entries
// of its folder ignoring ASCII case (".SCHEME" finds ".scheme"). Components past the first one
// that matches nothing are kept as spelled, so a new file's folder still resolves.
// A name the code page cannot hold is spelled in the system's own bytes (UTF-8), as the file
// chooser hands it out; the resolver comes back with such names in that spelling.
std::string ResolvePath(std::string_view path);

// The same in UTF-8, for handing to the system: the normalized path converted and resolved.
std::string NativePath(std::string_view path);

}  // namespace platform
