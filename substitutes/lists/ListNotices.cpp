#include "substitutes/lists/ListNotices.h"

namespace {

struct Sink {
  const void* owner = nullptr;
  ListNoticeSink sink;
};

Sink& Current() {
  static Sink sink;
  return sink;
}

}  // namespace

void SetListNoticeSink(const void* owner, ListNoticeSink sink) { Current() = {owner, std::move(sink)}; }

void ClearListNoticeSink(const void* owner) {
  if (Current().owner == owner) Current() = {};
}

void RaiseListNotice(const CString& purpose, const CString& target, const COleVariant& value) {
  // A copy: the sink may replace itself while it runs.
  const ListNoticeSink sink = Current().sink;
  if (sink) sink(purpose, target, value);
}
