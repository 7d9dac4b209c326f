/*
 * Answers list queries from maps that the owner fills through AddRow, SetSamples and SetColumns.
 * Rows and samples are kept per pair of list kind and preconfiguration name, columns per kind
 * alone. Queries return copies, so a caller's result does not change with later additions.
 */
#include "substitutes/lists/InMemoryListDataSource.h"

#include <set>

namespace {

std::vector<QString> DefaultColumns(ListKind kind) {
  switch (kind) {
    case ListKind::Alarms: return {"Time", "Object", "Text", "State"};
    case ListKind::Events: return {"Time", "Object", "Text"};
    case ListKind::Blockings: return {"Object", "Blocking", "User"};
    case ListKind::UserActivity: return {"Time", "User", "Activity"};
    case ListKind::Trends:
    case ListKind::Reports: return {"Time", "Value"};
  }
  return {};
}

}  // namespace

std::vector<QString> CInMemoryListDataSource::Columns(ListKind kind) const {
  const auto it = m_columns.find(kind);
  // Columns that were set win even when the list is empty; the defaults serve only a kind that has
  // no entry.
  return it != m_columns.end() ? it->second : DefaultColumns(kind);
}

std::vector<std::vector<QString>> CInMemoryListDataSource::Rows(ListKind kind, const QString& preconfiguration) const {
  // An unknown pair gives an empty list. The lookup uses find because operator[] would insert an
  // entry and cannot be used in a const method.
  const auto it = m_rows.find(Key(kind, preconfiguration));
  return it != m_rows.end() ? it->second : std::vector<std::vector<QString>>();
}

std::vector<std::pair<double, double>> CInMemoryListDataSource::Samples(ListKind kind,
                                                                        const QString& preconfiguration) const {
  const auto it = m_samples.find(Key(kind, preconfiguration));
  return it != m_samples.end() ? it->second : std::vector<std::pair<double, double>>();
}

std::vector<QString> CInMemoryListDataSource::Preconfigurations(ListKind kind) const {
  // A name may occur in both maps; the set keeps it once and returns the names sorted. Entries
  // under the empty name are left out.
  std::set<QString> names;
  for (const auto& r : m_rows) {
    if (r.first.first == kind && !r.first.second.isEmpty()) names.insert(r.first.second);
  }
  for (const auto& s : m_samples) {
    if (s.first.first == kind && !s.first.second.isEmpty()) names.insert(s.first.second);
  }
  return std::vector<QString>(names.begin(), names.end());
}

void CInMemoryListDataSource::AddRow(ListKind kind, const QString& preconfiguration, std::vector<QString> row) {
  // The first row for a pair creates its list, and later rows follow in the order added. The
  // samples stamp does not change.
  m_rows[Key(kind, preconfiguration)].push_back(std::move(row));
}

void CInMemoryListDataSource::SetSamples(ListKind kind, const QString& preconfiguration,
                                         std::vector<std::pair<double, double>> samples) {
  // Replaces the earlier samples of the pair as a whole; nothing is appended.
  m_samples[Key(kind, preconfiguration)] = std::move(samples);
  ++m_samplesStamp;
}
