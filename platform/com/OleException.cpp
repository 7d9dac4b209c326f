/*
 * Builds the what() text once, at construction, so that what() itself cannot fail.
 */
#include "platform/com/OleException.h"

#include <cstdio>

COleException::COleException(SCODE sc) : m_sc(sc) {
  // The text needs 38 bytes with its terminator.
  char text[48];
  std::snprintf(text, sizeof text, "object model call failed (0x%08X)", static_cast<unsigned>(sc));
  m_what = text;
}

void COleException::Throw(SCODE sc) { throw COleException(sc); }
