-- The city hall's revenue budget for the annual balance sheets: the forecast of its two revenue
-- items (RECORC, with their records in RECDIS) and a forecast change of 5,000.00 (as the journal's
-- 521110100/621100000 entries of 12 March). The year's collections (RECEIT) are those of
-- durv_ano.undertakings.sql; the appropriations and commitments the balance sheets also read are the
-- planning and lookup rows; the journal with its closings of 31 December is durv_ano.journal.sql.
INSERT INTO RECORC (CODIGO, EMPRESA, TOTOR) VALUES (1, 1, 1000000.00);
INSERT INTO RECORC (CODIGO, EMPRESA, TOTOR) VALUES (2, 1, 260000.00);
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TOTOR) VALUES (101, 1, 'N', 1000000.00);
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TOTOR) VALUES (102, 1, 'N', 260000.00);
INSERT INTO RECALP (NLANC, FICHA, DTLAN, VALOR) VALUES (1, 102, '2016-03-12', 5000.00);
