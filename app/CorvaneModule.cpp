#include "app/CorvaneModule.h"

namespace {
CCorvaneModule* g_module = nullptr;
}  // namespace

CCorvaneModule::CCorvaneModule() {
  if (g_module == nullptr) g_module = this;
}

CCorvaneModule::~CCorvaneModule() { Term(); }

CCorvaneModule* CCorvaneModule::GetModule() { return g_module; }

void CCorvaneModule::Term() {
  if (m_terminated) return;
  m_terminated = true;
  if (g_module == this) g_module = nullptr;
}
