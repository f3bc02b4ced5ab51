#pragma once
// The test module of the module service: built once per deviation policy
// (libServiceTestReference.so, libServiceTestOwnTypes.so, libServiceTestStatement.so), each a
// service over two window kinds of recording windows. Besides GetBillInts it exports:
//   int ServiceTestLive()                    live service objects of the module
//   const char* ServiceTestState(int kind)   the open window of the kind as
//       "type=.. status=.. main=.. id=.. ptype=.. param=.. loads=.. focus=.." ("" when none)
//   QWidget* ServiceTestWindow(int kind)
//   void ServiceTestSetDirty(int kind, int on)
// Kind 0 is the document (statement 4038) window, kind 1 the list (statement 4039) window.
// Opening with ParamValue "抛出" makes the window's show throw; with "拒绝" the window refuses to close.
