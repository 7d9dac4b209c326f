#pragma once
// What a window that shows, rises or asks for the keyboard answers (KeyboardRule.h): plain data, so that a
// posted message can carry it to the handler that runs later.

#include <cstdint>

namespace platform::ui {

struct InputCause {
  enum class Kind : std::uint8_t {
    None,   // nothing the operator did: a timer, a message from another process, a hand-over
    Input,  // a key, a click or a title bar's close of the operator
    Start,  // the program's start (its first windows)
  };
  Kind kind = Kind::None;
  // The X server's time of the input or the start (the clock a window manager orders user input by); 0 where
  // it is not known. A start's is its launch's, when the launch tells it; a start without one answers no input.
  std::uint32_t time = 0;
  // Its place in this program's record of facts (KeyboardRule.cpp); 0 for an input of another program.
  std::uint64_t order = 0;
  // The outermost window of the family the input went to; 0: the whole program.
  std::uintptr_t family = 0;
};

}  // namespace platform::ui
