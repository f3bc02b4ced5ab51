/*
 * Builds one connection and two queries bound to it, and publishes them through raw pointers that
 * this object's unique_ptrs own.
 */
#include "qvDMBase.h"

TqvDMBase* qvDMBase = nullptr;

TqvDMBase::TqvDMBase(const QString& connectionName)
    : m_connection(std::make_unique<TqvConnection>(connectionName)),
      m_tool(std::make_unique<TqvQuery>(m_connection.get())),
      m_tool2(std::make_unique<TqvQuery>(m_connection.get())) {
  UniConnection1 = m_connection.get();
  qryTool = m_tool.get();
  qryTool2 = m_tool2.get();
}

TqvDMBase::~TqvDMBase() {
  // The queries go first because they were built on the connection's raw pointer.
  m_tool.reset();
  m_tool2.reset();
  m_connection.reset();
  if (qvDMBase == this) qvDMBase = nullptr;
}

void TqvDMBase::ClearSelection() {
  FSelectCount = 0;
  FSelectIDs.clear();
  FSelectNo.clear();
  FSelectName.clear();
}
