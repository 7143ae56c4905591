#pragma once

#include <string>
#include <vector>

#include "document/DashboardLayout.h"

namespace corvexa::document {

// Walks the root members once, in order, appending the document text to
// `out`; each value source is called as its value is appended. When a source
// throws, `out` holds the text written so far.
void writeDocument(const std::vector<Member>& root, std::string& out);

}  // namespace corvexa::document
