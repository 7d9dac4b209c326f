#include "substitutes/lists/ListDataSource.h"

#include "substitutes/lists/InMemoryListDataSource.h"

namespace {

std::shared_ptr<IListDataSource>& Current() {
  static std::shared_ptr<IListDataSource> source = std::make_shared<CInMemoryListDataSource>();
  return source;
}

}  // namespace

std::vector<QString> IListDataSource::ScopedPreconfigurations(ListKind kind, const QString& scope) const {
  return scope == "APPLICATION" ? Preconfigurations(kind) : std::vector<QString>();
}

std::shared_ptr<IListDataSource> GetListDataSource() { return Current(); }

void SetListDataSource(std::shared_ptr<IListDataSource> source) {
  Current() = source ? std::move(source) : std::make_shared<CInMemoryListDataSource>();
}
