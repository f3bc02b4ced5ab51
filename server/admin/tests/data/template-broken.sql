-- A template whose load stops at an error before the marker table.
CREATE TABLE t_Demo (FID int NOT NULL PRIMARY KEY) ENGINE=InnoDB;
INSERT INTO t_Missing VALUES (1);
CREATE TABLE zzzz (FID int) ENGINE=InnoDB;
