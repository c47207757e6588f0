#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "json/item_info.h"

// Reader for the JSON description: objects, lists and double-quoted strings
// only, with the escapes the writer makes. It reports nothing; at the first spot it cannot read it
// stops and keeps what it has read so far. The cursor always stays inside the
// NUL-terminated text.

using JSONItems = std::vector<std::unique_ptr<itemInfo>>;

// Boxes nested deeper than this end the read, so no description can exhaust
// the stack of the thread that decodes it.
constexpr int kMaxBoxDepth = 256;

// Skips space, tab, line feed, vertical tab, form feed and carriage return.
void skipSpaces(const char*& cursor);

// Skips blanks, then consumes `c` if it is the next byte.
bool expectChar(const char*& cursor, char c);

// One "..." string up to the next quote that no backslash escapes; escapes
// are turned back into their bytes, and a backslash before anything else is
// an ordinary byte. An unterminated string is not read: the cursor goes back
// to its quote.
bool readQuotedString(const char*& cursor, std::string& out);

// One item object and, for a box, all its descendants, each box followed by a
// "close" item. Field keys apply to the last item of `items`. `depth` is the
// number of boxes around the item.
bool readItem(const char*& cursor, JSONItems& items, int depth = 0);

// The whole document: top-level string members and "meta" pairs into
// `metadataTable` (later wins), string lists into `listTable`, the items of
// the "ui" list into `items`.
void readDocument(const char*& cursor, std::map<std::string, std::string>& metadataTable,
                  std::map<std::string, std::vector<std::string>>& listTable, JSONItems& items);
