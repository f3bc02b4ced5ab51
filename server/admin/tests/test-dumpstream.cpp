// The DEFINER filter: clauses go, everything else (strings, quoted names, comments, data) stays
// byte for byte, however the text is cut into pieces.
#include "qvDefinerFilter.h"

#include <gtest/gtest.h>

namespace {
// Feeds `text` in pieces of `size` bytes.
QByteArray filterInPieces(const QByteArray& text, int size) {
  TqvDefinerFilter f;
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
    EXPECT_EQ(TqvDefinerFilter::filter(in), out) << c.in;
    // Cut anywhere, the result is the same.
    for (int size = 1; size <= 9; ++size) EXPECT_EQ(filterInPieces(in, size), out) << c.in << " in pieces of " << size;
  }
}

TEST(DefinerFilter, HoldsBackLittleOfALongText) {
  // A long extended insert passes through without being held back until its end.
  TqvDefinerFilter f;
  const QByteArray row = "('" + QByteArray(1000, 'd') + "'),";
  QByteArray out;
  for (int i = 0; i < 1000; ++i) {
    out += f.feed(row);
    EXPECT_GE(out.size(), qsizetype(i) * row.size()) << i;
  }
  out += f.finish();
  EXPECT_EQ(out.size(), 1000 * row.size());
}
