#include "resources/strings/EnglishStringTable.h"

// Defined by the source generated from en.txt.
extern const char kCorvaneEnglishStringTable[];
extern const std::size_t kCorvaneEnglishStringTableSize;

namespace resources {

const char* EnglishStringTableData() { return kCorvaneEnglishStringTable; }
std::size_t EnglishStringTableSize() { return kCorvaneEnglishStringTableSize; }

}  // namespace resources
