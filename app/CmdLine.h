#pragma once
// CCmdLine: the program's command line: the options recorded from the raw text, the start display or list
// keyword, and the values rebuilt for a new instance. User-interface thread only.

class CCmdLine {
 public:
  CCmdLine() = default;
};
