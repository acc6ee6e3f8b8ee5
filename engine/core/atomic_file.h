#pragma once

#include <string>

namespace fl {

// The whole file as bytes; false when it cannot be opened or read.
bool readTextFile(const std::string& path, std::string& out);

// Replaces the file at path in one step that survives a crash or power loss: the text goes to
// path + ".tmp", is flushed to disk, renamed over path, and the folder entry is flushed too.
// On failure the old file stays as it was and no temporary file is left behind.
bool writeFileAtomic(const std::string& path, const std::string& text);

} // namespace fl
