#pragma once
// CDisplayDataSourceObject: a data source of a view: Name (DISPID 1) and Variables (11, by number or
// name). UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayScene.h"

class CDisplayDataSourceObject : public CDispatchObject {
 public:
  CDisplayDataSourceObject(std::shared_ptr<CDisplayScene> scene, CDisplayDocument::DataSourcePtr source);

 private:
  std::shared_ptr<CDisplayScene> m_scene;
  CDisplayDocument::DataSourcePtr m_source;
};
