-- The court's event tables of the demo installation.
INSERT INTO VERSAO (NROVERSAO) VALUES (230);
