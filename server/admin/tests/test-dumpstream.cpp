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

// What would hide the rest of a file from the stream: it is refused, wherever it stands and however
// far apart its words are; what the dump tool itself writes passes.
TEST(DumpStream, RefusesWhatWouldHideTheRest) {
  using R = TqvDumpStream::Refusal;
  const std::string far(6000, ' ');
  const std::string modeHeader =
      "/*!50003 SET @saved_sql_mode       = @@sql_mode */ ;\n"
      "/*!50003 SET sql_mode              = 'NO_BACKSLASH_ESCAPES,ANSI_QUOTES' */ ;\n";
  const std::string routineHeader = modeHeader + "DELIMITER ;;\n";
  const std::string routineFooter = "DELIMITER ;\n/*!50003 SET sql_mode              = @saved_sql_mode */ ;\n";
  const std::string charsetHeader =
      "/*!50003 SET @saved_cs_client      = @@character_set_client */ ;\n"
      "/*!50003 SET character_set_client  = utf8mb3 */ ;\n";
  const struct {
    std::string text;
    R refusal;
  } cases[] = {
      // Control characters are blanks, between words and after "--".
      {"XA\vSTART 'x';\n", R::AccountOrXa},
      {"SELECT 1;\fXA\fSTART 'x';\n", R::AccountOrXa},
      {"CREATE\x01" "DATABASE qv_1;\n", R::OtherDatabase},
      {"SELECT 1 --\f'\nXA START 'x';\n", R::AccountOrXa},
      // Words of any distance.
      {"SELECT 1; DROP /*" + far + "*/ DATABASE qv_1;\n", R::OtherDatabase},
      {"DELIMITER ;;\nCREATE PROCEDURE p() BEGIN SELECT 1 FROM t WHERE XA /*" + far + "*/ RECOVER; END;;\n", R::AccountOrXa},
      // A password in any item of a SET list.
      {"SET @a=1, PASSWORD='x';\n", R::AccountOrXa},
      {"SET @a = 1,\n /* x */ password = PASSWORD('x');\n", R::AccountOrXa},
      {"SET @a = 1,\vPASSWORD FOR 'qv_1'@'%' = 'x';\n", R::AccountOrXa},
      // Dynamic statements.
      {"EXECUTE IMMEDIATE 'XA START ''hold me''';\n", R::Disguise},
      {"execute\timmediate concat('XA ', 'START 1');\n", R::Disguise},
      {"PREPARE s FROM 'SELECT 1';\n", R::Disguise},
      {"DELIMITER ;;\nCREATE PROCEDURE p() BEGIN SELECT 1; PREPARE s FROM @q; EXECUTE s; END;;\n", R::Disguise},
      // Client character sets whose characters may end in 0x5C.
      {"SET NAMES gbk;\nSELECT '\xbf\\'; XA START 'x'; -- ';\n", R::Disguise},
      {"SET NAMES 'big5' COLLATE big5_bin;\n", R::Disguise},
      {"SET CHARACTER SET sjis;\n", R::Disguise},
      {"/*!40101 SET character_set_client = cp932 */;\n", R::Disguise},
      {"SET @@session.character_set_client = 28;\n", R::Disguise},
      {"SET @a = 1, SESSION character_set_client = gb18030;\n", R::Disguise},
      {"SET @cs = 'gbk';\nSET character_set_client = @cs;\n", R::Disguise},
      {"SET @saved_cs_client = @@character_set_client;\nSELECT 'gbk' INTO @saved_cs_client;\n"
       "SET character_set_client = @saved_cs_client;\n", R::Disguise},
      {"charset gbk\n", R::Disguise},
      {"SELECT 1;\n\\C gbk\n", R::Disguise},
      // Quoting the SQL mode changes, other than for the CREATE statements after it.
      {"SET sql_mode = 'ANSI_QUOTES';\nSELECT \"a\\\"; XA START 'x'; -- \";\n", R::Disguise},
      {"SET sql_mode = 'NO_BACKSLASH_ESCAPES';\nSELECT 'a\\'; DROP DATABASE x; -- ';\n", R::Disguise},
      {"SET sql_mode = 'ANSI';\nINSERT INTO t VALUES (1);\n", R::Disguise},
      {"SET SESSION sql_mode = CONCAT('NO_BACKSLASH', '_ESCAPES');\n", R::Disguise},
      {"SET sql_mode = @unknown;\n", R::Disguise},
      {"SET sql_mode = 'ORACLE';\n", R::Disguise},
      {"SET STATEMENT sql_mode = 'NO_BACKSLASH_ESCAPES' FOR SELECT 'a\\';\n", R::Disguise},
      // A server skips an executable comment of a later version than its own: a SET in one that
      // this reading would trust.
      {"/*!999999 SET sql_mode = 'NO_BACKSLASH_ESCAPES' */;\nDELIMITER ;;\n"
       "CREATE PROCEDURE p() SELECT '\\' '; XA START 'x'; SELECT '\\' ';;\n", R::Disguise},
      {routineHeader + "CREATE PROCEDURE p() SELECT 1;;\nDELIMITER ;\n/*!999999 SET sql_mode = @saved_sql_mode */;\n"
       "INSERT INTO t VALUES ('a\\'); XA START 'x'; -- ');\n", R::Disguise},
      {"/*M!100616 SET @OLD_NOTE_VERBOSITY=@@NOTE_VERBOSITY, NOTE_VERBOSITY=0 */;\n", R::None},
      // Read in the mode of its header, a routine hides nothing; after the routine the mode must
      // come back.
      {routineHeader + "CREATE PROCEDURE p() BEGIN SELECT 'C:\\'; XA START 'x'; END ;;\n" + routineFooter, R::AccountOrXa},
      {routineHeader + "CREATE PROCEDURE p() BEGIN SELECT 1; END ;;\nDELIMITER ;\nINSERT INTO t VALUES (1);\n", R::Disguise},
      // What the dump tool writes, and data or names that only look like the above.
      {"/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n/*!40101 SET NAMES utf8mb4 */;\n"
       "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
       "/*!40101 SET @saved_cs_client     = @@character_set_client */;\n/*!40101 SET character_set_client = utf8 */;\n"
       "CREATE TABLE t (a int);\n/*!40101 SET character_set_client = @saved_cs_client */;\n"
       "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n", R::None},
      {routineHeader + "CREATE PROCEDURE p() BEGIN SET @d = 'C:\\'; SELECT \"FID\" FROM t; SET x = 1; END ;;\n" +
           routineFooter + "INSERT INTO t VALUES ('a\\'b');\n", R::None},
      // Several statements before the client's delimiter run one after the other.
      {"DELIMITER ;;\nCREATE TABLE t (a int);\nSET sql_mode = 'NO_BACKSLASH_ESCAPES';\nSELECT 'a\\'; XA START 'x'; -- ';;\n",
       R::Disguise},
      {"SET @cs = @@character_set_client;\nDELIMITER ;;\nCREATE TABLE t (a int);\nSET @cs = 'gbk';;\nDELIMITER ;\n"
       "SET character_set_client = @cs;\n", R::Disguise},
      {"DELIMITER ;;\nCREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.a = 1, NEW.b = 2; END;;\nDELIMITER ;\n",
       R::None},
      // The dump tool's DROP … IF EXISTS between the header and its CREATE, and nothing more.
      {modeHeader + "/*!50003 DROP FUNCTION IF EXISTS `f` */;\n" + charsetHeader +
           "DELIMITER ;;\nCREATE FUNCTION \"f\"() RETURNS varchar(9) RETURN 'C:\\';;\n" + routineFooter, R::None},
      {modeHeader + "/*!50032 DROP TRIGGER IF EXISTS `tr` */;\nDELIMITER ;;\n"
           "/*!50003 CREATE*/ /*!50017 DEFINER=\"root\"@\"%\"*/ /*!50003 TRIGGER tr BEFORE INSERT ON t FOR EACH ROW "
           "SET NEW.a = 'C:\\' */;;\n" + routineFooter, R::None},
      {modeHeader + "DROP PROCEDURE IF EXISTS p;\nDROP PROCEDURE IF EXISTS q;\n", R::Disguise},
      {modeHeader + "DROP TABLE IF EXISTS t;\n", R::Disguise},
      {modeHeader + "/*!50003 DROP PROCEDURE IF EXISTS `p` */ /* ' */;\n", R::Disguise},
      {modeHeader + "DELIMITER ;;\nCREATE PROCEDURE p() SELECT 1;;\nDROP PROCEDURE IF EXISTS p;;\n", R::Disguise},
      // Read as the client splits the text: "--" and a control character the client does not take
      // for a blank is a comment to the server only, "--" where the client holds nothing yet is a
      // comment to it whatever follows, and its \g, \c and \d end a statement or set the delimiter.
      {"SELECT 1 --\x01 \\C gbk\n;\n", R::Disguise},
      {"SELECT 1 --\x7F '\nXA START 'x'; -- '\n", R::Disguise},
      {"SET NAMES latin1;\nSELECT 1 --\xA0 '\nXA START 'x'; -- '\n", R::Disguise},
      {"SELECT 1;\n--'\nXA START 'x';\n-- '\n", R::AccountOrXa},
      {"SELECT 1; --'\nUSE mysql;\n", R::OtherDatabase},
      {"/* a */ --\x01'\nUSE mysql;\n", R::OtherDatabase},
      {"SELECT 1\n--'\n;XA START 'x';\n-- '\n", R::None},
      {"SELECT 1\\g USE mysql;\n", R::OtherDatabase},
      {"SELECT 1\\G--'\nUSE mysql;\n", R::OtherDatabase},
      {"SELECT 1 \\c USE mysql;\n", R::OtherDatabase},
      {routineHeader + "CREATE PROCEDURE p() SELECT 1\\g INSERT INTO t VALUES ('a\\');\n", R::Disguise},
      {"\\d $$\nSELECT 1$$USE mysql$$\n", R::OtherDatabase},
      {"SELECT 1;\n\\d $$\nSELECT 1$$USE mysql$$\n", R::OtherDatabase},
      {"\\d '$$'\n", R::Disguise},
      {"\\d 0123456789abcdefXYZ\n", R::Disguise},
      {"\\d $$ SELECT 1$$\n", R::Disguise},
      {"DELIMITER '$$'\n", R::Disguise},
      {"SELECT 1 \\h ';\nUSE mysql;\n-- '\n", R::Disguise},
      {"SELECT 1 \\P ';\n, 2;\nUSE mysql;\n-- '\n", R::Disguise},
      {"SELECT 1 \\e\n;\n", R::Disguise},
      {"\\d $$\nCREATE PROCEDURE p() BEGIN SELECT 1; END$$\n\\d ;\nINSERT INTO t VALUES ('--\x01', '\\\\g');\n", R::None},
      {"INSERT INTO t VALUES ('EXECUTE IMMEDIATE', 'PREPARE s FROM', 'SET NAMES gbk', '\v');\n", R::None},
      {"CREATE TABLE t (`prepare` int, executed int);\nSET @a = 1, @b = 'password';\nSET NAMES latin1;\n", R::None},
  };
  for (const auto& c : cases) {
    const QByteArray text = QByteArray::fromStdString(c.text);
    EXPECT_EQ(qvScanDumpText(text).refusal, c.refusal) << c.text;
    // The same in pieces: nothing is decided before the words that decide it have come.
    for (int size : {1, 5, 4096}) {
      TqvDumpStream stream;
      for (qsizetype i = 0; i < text.size() && !stream.refused(); i += size) stream.feed(text.mid(i, size));
      stream.finish();
      EXPECT_EQ(stream.refusal(), c.refusal) << c.text << " in pieces of " << size;
    }
  }
}
