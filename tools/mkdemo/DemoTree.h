// Building the demo data tree from the demo/ sources.
#pragma once

#include <string>
#include <string_view>

namespace mkdemo {

// Converts and copies the sources below `sourceFolder` into `outputFolder` and adds the generated files.
// Raises on any file that cannot be read or written.
void BuildDemoTree(const std::string& sourceFolder, const std::string& outputFolder);

// UTF-8 text with any line ends -> Shift-JIS with CRLF.
std::string ToDataText(const std::string& utf8);

// Writes a file of the tree, making its folders; raises when it cannot.
void WriteTreeFile(const std::string& path, std::string_view bytes);

} // namespace mkdemo
