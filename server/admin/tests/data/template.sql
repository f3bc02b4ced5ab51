-- A small account-set template for the administration tests: two tables with Chinese text and
-- exact amounts, a stored routine, and the marker table zzzz last.
CREATE TABLE t_Demo (
  FID int NOT NULL PRIMARY KEY,
  FName varchar(50) NOT NULL,
  FAmount decimal(18,6) NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
INSERT INTO t_Demo VALUES (1, '现金', 1234.560000), (2, '银行存款', 0.010000), (3, 'O''Brien; USE mysql', -5.5);
CREATE TABLE t_Note (FID int NOT NULL PRIMARY KEY, FText text) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
INSERT INTO t_Note VALUES (1, '第一行\n第二行'), (2, NULL);
DELIMITER ;;
CREATE PROCEDURE p_DemoTotal(OUT total decimal(18,6))
BEGIN
  SELECT SUM(FAmount) INTO total FROM t_Demo;
END;;
DELIMITER ;
CREATE TABLE zzzz (FID int) ENGINE=InnoDB;
