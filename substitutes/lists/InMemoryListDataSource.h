/*
 * Keeps columns, rows and samples in ordered maps and serves them through the list data source
 * interface. It has no locking, so filling and reading must not overlap on different threads.
 */
#pragma once
// CInMemoryListDataSource: a list data source held in memory, filled by its owner (tests, the demo).

#include "substitutes/lists/ListDataSource.h"

#include <map>

class CInMemoryListDataSource : public IListDataSource {
 public:
  std::vector<QString> Columns(ListKind kind) const override;
  std::vector<std::vector<QString>> Rows(ListKind kind, const QString& preconfiguration) const override;
  std::vector<std::pair<double, double>> Samples(ListKind kind, const QString& preconfiguration) const override;
  std::vector<QString> Preconfigurations(ListKind kind) const override;
  // Rises by one with each SetSamples, whatever the kind, so a reader can compare stamps to see
  // whether to fetch samples again.
  quint64 SamplesStamp() const override { return m_samplesStamp; }

  // Replaces the default columns of the kind; rows are not checked against them.
  void SetColumns(ListKind kind, std::vector<QString> columns) { m_columns[kind] = std::move(columns); }
  void AddRow(ListKind kind, const QString& preconfiguration, std::vector<QString> row);
  void SetSamples(ListKind kind, const QString& preconfiguration, std::vector<std::pair<double, double>> samples);

 private:
  using Key = std::pair<ListKind, QString>;
  std::map<ListKind, std::vector<QString>> m_columns;
  std::map<Key, std::vector<std::vector<QString>>> m_rows;
  std::map<Key, std::vector<std::pair<double, double>>> m_samples;
  quint64 m_samplesStamp = 0;
};
