/*
 * Gives each statement its own window class, which adds nothing but its descriptor to the shared
 * base form; both constructors of a class pass the same descriptor, and the second also hands a
 * parent window handle on to the base.
 */
#pragma once
// The two statements: the profit statement (4039) and the balance sheet (4038).
#include "qvFBaseForm_Statement.h"

class TFBaseForm_Profit : public TFBaseForm_Statement {
  Q_OBJECT
public:
  static const TqvStatementDescriptor& Descriptor();
  explicit TFBaseForm_Profit(QWidget* owner = nullptr) : TFBaseForm_Statement(Descriptor(), owner) {}
  TFBaseForm_Profit(QWidget* owner, HWND parentHandle) : TFBaseForm_Statement(Descriptor(), owner, parentHandle) {}
};

class TFBaseForm_AssetLia : public TFBaseForm_Statement {
  Q_OBJECT
public:
  static const TqvStatementDescriptor& Descriptor();
  explicit TFBaseForm_AssetLia(QWidget* owner = nullptr) : TFBaseForm_Statement(Descriptor(), owner) {}
  TFBaseForm_AssetLia(QWidget* owner, HWND parentHandle) : TFBaseForm_Statement(Descriptor(), owner, parentHandle) {}
};
