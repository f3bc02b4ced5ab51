#pragma once
// The local filter of a dataset: a small expression language evaluated on rows already fetched,
// never turned into SQL. It knows
//   field names (plain or in [brackets]), 'text' literals ('' for a quote), numbers,
//   = <> != < > <= >=, [NOT] LIKE with % (any run) and _ (one character), IS [NOT] NULL,
//   [NOT] IN (v, ...), AND, OR, NOT and parentheses; a blank text filters nothing.
// Comparisons with a null value are false. Two values compare as numbers when one is a number
// (a numeric literal or a numeric column) and both read as numbers, as dates when one is a date,
// else as text.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class TqvFilterExpr {
public:
  struct Node;

  TqvFilterExpr() = default;
  // Throws EDatabaseError naming the fault on a malformed text.
  static TqvFilterExpr parse(const QString& text);

  bool isEmpty() const { return !m_root; }
  // Resolves the field names against a dataset's fields (case-insensitively); throws
  // EDatabaseError for a name the dataset does not have.
  void bind(const QStringList& datasetFields);
  // Whether the row passes; an empty expression passes every row. Needs bind() first.
  bool matches(const QVector<QVariant>& row, bool caseInsensitive) const;

private:
  std::shared_ptr<Node> m_root;
};

// The LIKE pattern test on its own: % matches any run of characters, _ exactly one.
bool qvLikeMatch(const QString& text, const QString& pattern, bool caseInsensitive);
