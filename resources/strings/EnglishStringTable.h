#pragma once
// The English string table compiled into the program (resources/strings/en.txt): the content of the
// program's default library.

#include <cstddef>

namespace resources {

// UTF-8 string-table file content; lives for the whole run.
const char* EnglishStringTableData();
std::size_t EnglishStringTableSize();

}  // namespace resources
