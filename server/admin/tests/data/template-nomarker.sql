-- A template that loads without an error but lacks the marker table zzzz.
CREATE TABLE t_Demo (FID int NOT NULL PRIMARY KEY) ENGINE=InnoDB;
