// Writing a file so that nothing the user had is lost: the new contents go
// to a temporary file beside the target, which is renamed over the target
// only once it is complete. A reader never sees half a file, and a failure
// leaves the old file as it was (and no temporary file behind).
//
// A target that is a symbolic link is written through: the file it points to
// is replaced. A target that exists but is no regular file (a terminal, a
// pipe, /dev/null) cannot be replaced and is written in place.
//
// Both functions answer an empty string on success and the reason, as
// strerror words it, on failure.
#ifndef MAXFLOW_FORMATS_REPLACEMENT_FILE_H
#define MAXFLOW_FORMATS_REPLACEMENT_FILE_H

#include <string>

// Whether `target` could be written now; creates nothing that stays.
std::string whyTargetIsNotWritable(const std::string& target);

// Replaces the contents of `target` with `contents`.
std::string replaceFile(const std::string& target, const std::string& contents);

#endif
