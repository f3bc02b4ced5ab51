// The dump stream of a restore: DEFINER clauses go, everything else (strings, quoted names,
// comments, data) stays byte for byte, however the text is cut into pieces; statements a backup
// never holds are refused before any of them is passed on.
#include "qvDumpScan.h"
#include "qvDumpStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Feeds `text` in pieces of `size` bytes.
QByteArray filterInPieces(const QByteArray& text, int size) {
  TqvDumpStream f;
  QByteArray out;
  for (qsizetype i = 0; i < text.size(); i += size) out += f.feed(text.mid(i, size));
  return out + f.finish();
}
}  // namespace

TEST(DefinerFilter, RemovesClausesAndLeavesTheRest) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      // What the dump tool writes for routines, triggers and views.
      {"CREATE DEFINER=`root`@`localhost` PROCEDURE `p`()\nBEGIN SELECT 1; END ;;",
       "CREATE  PROCEDURE `p`()\nBEGIN SELECT 1; END ;;"},
      {"/*!50003 CREATE*/ /*!50017 DEFINER=`qv_202503020905`@`%`*/ /*!50003 TRIGGER t BEFORE INSERT ON a FOR EACH ROW SET NEW.x = 1 */;;",
       "/*!50003 CREATE*/ /*!50017 */ /*!50003 TRIGGER t BEFORE INSERT ON a FOR EACH ROW SET NEW.x = 1 */;;"},
      {"/*!50013 DEFINER=`root`@`localhost` SQL SECURITY DEFINER */", "/*!50013  SQL SECURITY DEFINER */"},
      // Other spellings a hand-made file may use.
      {"create definer = 'admin'@'127.0.0.1' function f() returns int return 1;",
       "create  function f() returns int return 1;"},
      {"CREATE DEFINER=CURRENT_USER() PROCEDURE p() SELECT 1;", "CREATE  PROCEDURE p() SELECT 1;"},
      {"CREATE DEFINER=root@localhost EVENT e ON SCHEDULE EVERY 1 DAY DO SELECT 1;",
       "CREATE  EVENT e ON SCHEDULE EVERY 1 DAY DO SELECT 1;"},
      {"CREATE DEFINER=\"a\"\"b\"@\"%\" VIEW v AS SELECT 1;", "CREATE  VIEW v AS SELECT 1;"},
      // Data and names that only look like a clause stay as they are.
      {"INSERT INTO t VALUES ('DEFINER=`root`@`localhost`','it''s DEFINER=x@y');",
       "INSERT INTO t VALUES ('DEFINER=`root`@`localhost`','it''s DEFINER=x@y');"},
      {"INSERT INTO t VALUES ('a\\' DEFINER=x@y');", "INSERT INTO t VALUES ('a\\' DEFINER=x@y');"},
      {"CREATE TABLE `DEFINER=x@y` (a int);", "CREATE TABLE `DEFINER=x@y` (a int);"},
      {"-- DEFINER=x@y\n/* DEFINER=x@y */ SELECT 1;", "-- DEFINER=x@y\n/* DEFINER=x@y */ SELECT 1;"},
      {"SELECT UNDEFINER=1, SQL SECURITY DEFINER;", "SELECT UNDEFINER=1, SQL SECURITY DEFINER;"},
      {"SELECT 1 -- DEFINER", "SELECT 1 -- DEFINER"},
      {"x DEFINER", "x DEFINER"},
  };
  for (const auto& c : cases) {
    const QByteArray in(c.in), out(c.out);
    EXPECT_EQ(TqvDumpStream::filter(in), out) << c.in;
    // Cut anywhere, the result is the same.
    for (int size = 1; size <= 9; ++size) EXPECT_EQ(filterInPieces(in, size), out) << c.in << " in pieces of " << size;
  }
}

TEST(DefinerFilter, HoldsBackLittleOfALongText) {
  // A long extended insert passes through without being held back until its end.
  TqvDumpStream f;
  const QByteArray row = "('" + QByteArray(1000, 'd') + "'),";
  QByteArray out;
  for (int i = 0; i < 1000; ++i) {
    out += f.feed(row);
    EXPECT_GE(out.size(), qsizetype(i) * row.size()) << i;
  }
  out += f.finish();
  EXPECT_EQ(out.size(), 1000 * row.size());
}

TEST(DumpStream, RefusesXaAndPasswordChanges) {
  using R = TqvDumpStream::Refusal;
  const struct {
    std::string text;
    R refusal;
  } cases[] = {
      {"XA START 'x';\n", R::AccountOrXa},
      {"CREATE TABLE zzzz (a int);\nxa begin 'x', 'b', 7;\n", R::AccountOrXa},
      {"SELECT 1; XA PREPARE 'x';\n", R::AccountOrXa},
      {"/*!50000 XA COMMIT 'x' */;\n", R::AccountOrXa},
      // At a statement's start the word alone decides: a long comment cannot hide the verb.
      {"XA /* " + std::string(6000, ' ') + " */ START 'x';\n", R::AccountOrXa},
      // Inside a statement (here a routine body) the pair does.
      {"DELIMITER ;;\nCREATE PROCEDURE p() BEGIN SELECT 1; XA RECOVER; END;;\n", R::AccountOrXa},
      {"SET PASSWORD = PASSWORD('x');\n", R::AccountOrXa},
      {"set password for 'qv_1'@'%' = 'x';\n", R::AccountOrXa},
      {"ALTER USER CURRENT_USER() IDENTIFIED BY 'x';\n", R::AccountOrXa},
      {"/*M!100000 alter user x identified by 'y' */;\n", R::AccountOrXa},
      {"USE mysql;\n", R::OtherDatabase},
      // Data and names that only look like them stay.
      {"INSERT INTO t VALUES ('XA START x', 'SET PASSWORD', 'ALTER USER');\n", R::None},
      {"CREATE TABLE t (`xa` int, `password` varchar(10), xa_start int, setpassword int);\n", R::None},
      {"UPDATE t SET `PASSWORD` = 'x';\nSELECT x'0A', X'FF';\n", R::None},
      {"ALTER TABLE t ADD COLUMN a int;\nSET NAMES utf8mb4;\n", R::None},
  };
  for (const auto& c : cases) {
    const QByteArray text = QByteArray::fromStdString(c.text);
    const TqvDumpScanResult scan = qvScanDumpText(text);
    EXPECT_EQ(scan.refusal, c.refusal) << c.text;
    EXPECT_EQ(scan.safe, c.refusal == R::None) << c.text;
  }
}

TEST(DumpStream, NothingOfARefusedStatementIsPassedOn) {
  const QByteArray head = "CREATE TABLE t (a int);\nINSERT INTO t VALUES (1),('" + QByteArray(5000, 'x') + "');\n";
  for (const QByteArray& refused : {QByteArray("XA START 'x';"), QByteArray("DROP DATABASE qv_1;"),
                                    QByteArray("SET PASSWORD = 'x';"), QByteArray("\\u mysql")}) {
    const QByteArray text = head + refused + "\nINSERT INTO t VALUES (2);\n";
    for (int size : {1, 7, 100, 4096, 1 << 20}) {
      TqvDumpStream stream;
      QByteArray out;
      for (qsizetype i = 0; i < text.size() && !stream.refused(); i += size) out += stream.feed(text.mid(i, size));
      out += stream.finish();
      EXPECT_TRUE(stream.refused()) << refused.constData() << " in pieces of " << size;
      EXPECT_TRUE(head.startsWith(out)) << refused.constData() << " in pieces of " << size;
      // The log names the refused statement (as far as it had come in).
      EXPECT_TRUE(stream.offending().size() >= 2 && text.mid(head.size()).startsWith(stream.offending().toUtf8()))
          << stream.offending().toStdString();
      EXPECT_TRUE(stream.feed("SELECT 1;\n").isEmpty());
    }
  }
}
