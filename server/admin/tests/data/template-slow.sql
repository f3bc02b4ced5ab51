-- A template whose load takes far longer than the tests allow.
CREATE TABLE t_Demo (FID int NOT NULL PRIMARY KEY) ENGINE=InnoDB;
SELECT SLEEP(30);
CREATE TABLE zzzz (FID int) ENGINE=InnoDB;
