/*
 * Keeps one process-wide, mutex-guarded queue of token and text pairs: a deposit appends at the
 * back, a take searches from the front and removes its match.
 */
#include "platform/ui/MessageTexts.h"

#include <QRandomGenerator>

#include <deque>
#include <mutex>
#include <utility>

namespace platform::ui {
namespace {

struct Table {
  std::mutex mutex;
  std::deque<std::pair<LPARAM, CString>> texts;
  // Tokens continue from a random start, so a number made up elsewhere rarely names a waiting text.
  std::uint32_t next = QRandomGenerator::system()->generate() | 1u;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

LPARAM DepositMessageText(const CString& text) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  // After 0xFFFFFFFF the increment wraps to 0, which becomes 1, so no token is ever 0.
  if (++t.next == 0) t.next = 1;
  const LPARAM token = static_cast<LPARAM>(t.next);
  // With 64 texts waiting, the front one goes first; taking its token later returns FALSE.
  if (static_cast<int>(t.texts.size()) >= kMaxWaitingMessageTexts) t.texts.pop_front();
  t.texts.emplace_back(token, text);
  return token;
}

BOOL TakeMessageText(LPARAM token, CString& text) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (auto it = t.texts.begin(); it != t.texts.end(); ++it) {
    if (it->first != token) continue;
    text = it->second;
    t.texts.erase(it);
    return TRUE;
  }
  return FALSE;
}

}  // namespace platform::ui
