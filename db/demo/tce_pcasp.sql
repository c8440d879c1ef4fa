-- The court's event tables of the demo installation.
INSERT INTO VERSAO (NROVERSAO) VALUES (230);
-- The court's revenue code and expense classes the demo municipality's journal uses (analytic,
-- 'A'), with the synthetic codes ('S') that sum them.
INSERT INTO TABRECEITA (UF, ANO, CODRE, TIPO, UTILIZA) VALUES ('SP', '2016', '11120000', 'S', 'S');
INSERT INTO TABRECEITA (UF, ANO, CODRE, TIPO, UTILIZA) VALUES ('SP', '2016', '11120200', 'A', 'S');
INSERT INTO TABCATEC (UF, ANO, CATEC, TIPO) VALUES ('SP', '2016', '33900000', 'S');
INSERT INTO TABCATEC (UF, ANO, CATEC, TIPO) VALUES ('SP', '2016', '33903000', 'A');
INSERT INTO TABCATEC (UF, ANO, CATEC, TIPO) VALUES ('SP', '2016', '33903600', 'A');
INSERT INTO TABCATEC (UF, ANO, CATEC, TIPO) VALUES ('SP', '2016', '33903900', 'A');
INSERT INTO TABCATEC (UF, ANO, CATEC, TIPO) VALUES ('SP', '2016', '44905100', 'A');
