#pragma once

#include <string>

#include "core/json.h"

namespace app {

// "recent" after a visit of id: id first, no duplicate, at most six entries. A value that is
// not an array starts a fresh list; elements that are not strings count as empty texts.
fl::JsonValue recentWith(const fl::JsonValue& recent, const std::string& id);

// "usage" after one more visit under key. A value that is not an object starts afresh; an
// entry that is not a number counts from 0.
fl::JsonValue usageWith(const fl::JsonValue& usage, const std::string& key);

} // namespace app
